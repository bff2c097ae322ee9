// Objective: the designer registers the preview fonts of the font tables once per family, in
// turns or at once; a family whose bold file is missing previews bold in its regular family; and
// once everything is loaded the background loader finishes at once.
#include "designer/preview_fonts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QFontDatabase>
#include <QtTest>

class tst_PreviewFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bold_falls_back_to_regular();
    void family_loads_once();
    void loader_in_turns_loads_every_family_then_stops_at_once();
};

void tst_PreviewFonts::initTestCase() { use_staged_program_folder(); }

void tst_PreviewFonts::bold_falls_back_to_regular()
{
    const FontFamilyEntry& shipped = font_tables().BOOK_FONTS.entries().first();
    FontFaces faces = shipped.faces;
    faces.insert(QStringLiteral("bold"), QStringLiteral("fonts/book/no-such-bold.ttf"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Preview font file missing"));
    _load_one_preview_family(BOOK_FONT_CATEGORY, QStringLiteral("Bold-less"), faces);

    const PreviewVariants variants = preview_font_families(BOOK_FONT_CATEGORY).value(QStringLiteral("Bold-less"));
    QCOMPARE(variants.keys(), QStringList({"bold", "bold_italic", "italic", "regular"}));
    QVERIFY(!variants.value(QStringLiteral("bold")));
    const std::optional<QString> regular = variants.value(QStringLiteral("regular"));
    QVERIFY(regular && !regular->isEmpty());
    QVERIFY(QFontDatabase::families().contains(*regular));
    QCOMPARE(preview_family_for(BOOK_FONT_CATEGORY, QStringLiteral("Bold-less"), QStringLiteral("bold")), regular);
    QCOMPARE(preview_family_for(BOOK_FONT_CATEGORY, QStringLiteral("Bold-less")), regular);
    QVERIFY(!preview_family_for(BOOK_FONT_CATEGORY, QStringLiteral("Never loaded")));
    QVERIFY(!preview_family_for(SCREENPLAY_FONT_CATEGORY, QStringLiteral("Bold-less")));
}

void tst_PreviewFonts::family_loads_once()
{
    const FontFamilyEntry& shipped = font_tables().SCREENPLAY_FONTS.entries().first();
    _load_one_preview_family(SCREENPLAY_FONT_CATEGORY, shipped.family, shipped.faces);
    const PreviewVariants first = preview_font_families(SCREENPLAY_FONT_CATEGORY).value(shipped.family);
    QCOMPARE(first.keys(), QStringList({"bold", "regular"}));
    QVERIFY(first.value(QStringLiteral("bold")));
    // A second call with other files changes nothing: the family is done.
    _load_one_preview_family(SCREENPLAY_FONT_CATEGORY, shipped.family, FontFaces{});
    QCOMPARE(preview_font_families(SCREENPLAY_FONT_CATEGORY).value(shipped.family), first);
}

void tst_PreviewFonts::loader_in_turns_loads_every_family_then_stops_at_once()
{
    int finished = 0;
    load_preview_fonts_in_turns(PREVIEW_FONT_TURN_MS, 0, [&] { ++finished; });
    QCOMPARE(finished, 0);  // the first turn waits for the event loop
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 30000);
    for (const FontFamilyEntry& entry : font_tables().BOOK_FONTS.entries())
        QVERIFY2(preview_font_families(BOOK_FONT_CATEGORY).contains(entry.family), qPrintable(entry.family));
    for (const FontFamilyEntry& entry : font_tables().SCREENPLAY_FONTS.entries())
        QVERIFY2(preview_font_families(SCREENPLAY_FONT_CATEGORY).contains(entry.family), qPrintable(entry.family));

    ensure_preview_fonts_loaded();
    load_preview_fonts_in_turns(PREVIEW_FONT_TURN_MS, 30, [&] { ++finished; });
    QCOMPARE(finished, 2);  // nothing left: done before returning
}

TORVEL_TEST_MAIN(tst_PreviewFonts)
#include "tst_preview_fonts.moc"
