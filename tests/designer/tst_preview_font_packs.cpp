// Objective: the designer's font tables are the shipped tables merged with the font packs of
// every asset root, so a family a user's pack adds gets its preview font from the user's folder.
#include "designer/preview_fonts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QtTest>

namespace {

const QString USER_FONTS = QStringLiteral("home/Library/Application Support/Torvel/fonts/");

// Any shipped book font file, to stand in for the pack's own.
QString a_shipped_font_file()
{
    QDirIterator files(QDir(staged_program_dir()).filePath(QStringLiteral("fonts/book")), {"*.ttf"}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

}  // namespace

class tst_PreviewFontPacks : public QObject {
    Q_OBJECT
private slots:
    void pack_family_in_user_folder_previews();
};

void tst_PreviewFontPacks::pack_family_in_user_folder_previews()
{
    QLoggingCategory::setFilterRules(QStringLiteral("designer.warning=false\nmodel.info=false"));
    const QString shipped_font = a_shipped_font_file();
    QVERIFY(!shipped_font.isEmpty());
    TempProgram program(TempProgram::Layout::MacBundle);
    QFile font_file(shipped_font);
    QVERIFY(font_file.open(QIODevice::ReadOnly));
    program.write(USER_FONTS + "pack/face.ttf", font_file.readAll());
    program.write(USER_FONTS + "fonts_user.txt", R"(BOOK_FONTS = {"Pack Serif": {"regular": "fonts/pack/face.ttf"}})");

    ensure_preview_fonts_loaded();
    const std::optional<QString> family = preview_family_for(BOOK_FONT_CATEGORY, QStringLiteral("Pack Serif"));
    QVERIFY(family);
    QVERIFY(QFontDatabase::families().contains(*family));
    QCOMPARE(preview_family_for(BOOK_FONT_CATEGORY, QStringLiteral("Pack Serif"), QStringLiteral("italic")), family);
    // The shipped families are in the merged table too, their files missing from this program.
    const FontFamilyEntry& shipped = font_tables().BOOK_FONTS.entries().first();
    QVERIFY(preview_font_families(BOOK_FONT_CATEGORY).contains(shipped.family));
    QVERIFY(!preview_family_for(BOOK_FONT_CATEGORY, shipped.family));
}

TORVEL_TEST_MAIN(tst_PreviewFontPacks)
#include "tst_preview_font_packs.moc"
