// Objective: the font browser lists the categories of the general font folder over the shipped
// and the user's copies, writes each real font file's button in its own family, lists a file that
// cannot be registered as a warning label and one without a family name under its capitalised
// stem, remembers the default font, and marks the font of the selected text even when it lies in
// another category.
#include "designer/fonts_browser.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <QtEndian>

namespace {

// These two paths are relative to the program root that TempProgram sets up in its MacBundle
// layout: the copy inside the app and the user's own copy.
const QString FONTS_SHIPPED = QStringLiteral("Apps/Torvel.app/Contents/Resources/fonts/general/");
const QString FONTS_USER = QStringLiteral("home/Library/Application Support/Torvel/fonts/general/");

// Hands out the bytes of a real font, so that a test can write them under whatever category and
// file name it needs. A missing font ends the whole run, since the tests could prove nothing
// without it.
QByteArray shipped_font(const QString& relative)
{
    QFile file(QDir(staged_program_dir()).filePath(QStringLiteral("fonts/book/") + relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing shipped font %s", qPrintable(relative));
    return file.readAll();
}

// The font with every family name of its name table (family, typographic and WWS family)
// renumbered to an id nothing reads, so that the font names no family at all.
QByteArray without_family_names(QByteArray font)
{
    // The array came in by value and data() detaches it, so the caller's bytes stay as they were.
    // Numbers are overwritten in place and the size never changes, which keeps the offsets in the
    // file valid. The input must be a complete font file.
    auto* bytes = reinterpret_cast<uchar*>(font.data());
    // Font files store numbers with the high byte first. The table count lies at byte 4, and the
    // 16-byte table records start at byte 12.
    const int tables = qFromBigEndian<quint16>(bytes + 4);
    for (int i = 0; i < tables; ++i) {
        const uchar* record = bytes + 12 + 16 * i;
        if (QByteArray(reinterpret_cast<const char*>(record), 4) != "name")
            continue;
        // Bytes 8 to 11 of a table record hold the table's offset from the start of the file.
        uchar* name_table = bytes + qFromBigEndian<quint32>(record + 8);
        const int count = qFromBigEndian<quint16>(name_table + 2);
        for (int r = 0; r < count; ++r) {
            // Name records start 6 bytes into the table and take 12 bytes each, with the name id
            // at byte 6 of the record. The same id can occur once per platform and language, so
            // the loop goes through all of them.
            uchar* name_id = name_table + 6 + 12 * r + 6;
            const quint16 id = qFromBigEndian<quint16>(name_id);
            // Ids 1, 16 and 21 become 301, 316 and 321. Changing only the first would leave the
            // other two to supply a family name.
            if (id == 1 || id == 16 || id == 21)
                qToBigEndian<quint16>(quint16(300 + id), name_id);
        }
    }
    return font;
}

// Listing goes on in steps of the event loop, which this keeps running until the browser is done.
// On a timeout it returns from this helper only: the test is marked failed, but the caller's next
// lines still run.
void wait_until_settled(const FontsBrowser& browser) { QTRY_VERIFY(browser.settled()); }

// Fonts show as buttons and files that failed as labels. Both texts are collected in display
// order, so one comparison checks content and order together.
QStringList entry_texts(const FontsBrowser& browser)
{
    QStringList texts;
    for (QWidget* entry : browser.entries()) {
        if (auto* button = qobject_cast<QPushButton*>(entry))
            texts.append(button->text());
        else if (auto* label = qobject_cast<QLabel*>(entry))
            texts.append(label->text());
    }
    return texts;
}

QStringList category_rows(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

}  // namespace

// Each test that opens a browser first sets up a TempProgram of its own with just the font files
// it needs. The program must come first, because the browser reads its categories on construction.
class tst_FontsBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stem_names_data();
    void stem_names();
    void categories_of_both_copies();
    void missing_folder_says_so();
    void buttons_in_their_own_family();
    void font_without_family_name_listed_by_stem();
    void default_font_is_the_users_copy();
    void clicking_applies_and_highlights();
    void selected_text_font_found_in_other_category();
    void unknown_or_empty_family_clears_highlight();
    void category_chosen_while_listing_shows_only_its_own();

private:
    // The family Qt reports for the Lora file, found once in initTestCase() and compared with what
    // the browser shows.
    QString lora_family_;
};

void tst_FontsBrowser::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.fonts.warning=false"));
    QTemporaryDir dir;
    QFile lora(dir.filePath("lora.ttf"));
    QVERIFY(lora.open(QIODevice::WriteOnly));
    lora.write(shipped_font("Lora/lora.regular.ttf"));
    // The file is closed first so that its bytes are on disk when Qt reads it by name.
    lora.close();
    // A font that fails to register gives the id -1, an empty family list and so an empty string,
    // which the next line catches.
    lora_family_ = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(lora.fileName())).value(0);
    QCOMPARE(lora_family_, QStringLiteral("Lora"));
}

void tst_FontsBrowser::stem_names_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");
    // The ending "regular" goes, whether a dot or a dash stands before it and in any letter case.
    QTest::newRow("dot regular") << "playfair-display.regular.ttf"
                                 << "Playfair-Display";
    // Letters after the first of each word become small, and an underscore starts a new word just
    // as a dash, dot or space does.
    QTest::newRow("dash regular, upper case") << "OPEN_SANS-Regular.ttf"
                                              << "Open_Sans";
    QTest::newRow("plain") << "mystery.ttf"
                           << "Mystery";
    QTest::newRow("words") << "two words.regular.ttf"
                           << "Two Words";
    // Only "regular" is cut off; another weight stays part of the name, so a bold file does not
    // get the same name as the regular one.
    QTest::newRow("other weight kept") << "serif.bold.ttf"
                                       << "Serif.Bold";
}

void tst_FontsBrowser::stem_names()
{
    QFETCH(QString, file);
    QFETCH(QString, family);
    QCOMPARE(family_from_file_stem(file), family);
}

void tst_FontsBrowser::categories_of_both_copies()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(FONTS_SHIPPED + "Serif/lora.regular.ttf", shipped_font("Lora/lora.regular.ttf"));
    program.write(FONTS_SHIPPED + "Sans/cabin.regular.ttf", shipped_font("Cabin/cabin.regular.ttf"));
    // This category exists only in the user's copy and must still be listed with the shipped ones.
    program.write(FONTS_USER + "display/asap.regular.ttf", shipped_font("Asap/asap.regular.ttf"));
    FontsBrowser browser;
    // The order ignores letter case; a plain comparison would put "display" after the two names
    // that start with a capital.
    QCOMPARE(category_rows(*browser.category_list()), QStringList({"display", "Sans", "Serif"}));
    // "Sans" is chosen at the start although it is not the first row.
    QCOMPARE(browser.category_list()->currentItem()->text(), QStringLiteral("Sans"));
    QVERIFY(browser.entries().isEmpty());  // nothing registered before the tab shows
}

void tst_FontsBrowser::missing_folder_says_so()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    FontsBrowser browser;
    // The message takes the place of the categories as the list's only row. Asking for buttons
    // must still settle, with no entries.
    QCOMPARE(category_rows(*browser.category_list()), QStringList{FONTS_FOLDER_MISSING});
    browser.ensure_buttons();
    wait_until_settled(browser);
    QVERIFY(browser.entries().isEmpty());
}

void tst_FontsBrowser::buttons_in_their_own_family()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    // The capital here and the small letter in the next file show that files, too, are sorted
    // without regard to case.
    program.write(FONTS_SHIPPED + "Sans/Cabin.regular.ttf", shipped_font("Cabin/cabin.regular.ttf"));
    program.write(FONTS_SHIPPED + "Sans/asap.regular.ttf", shipped_font("Asap/asap.regular.ttf"));
    program.write(FONTS_SHIPPED + "Sans/broken.ttf", "not a font at all");
    program.write(FONTS_SHIPPED + "Sans/notes.txt", "not listed");
    FontsBrowser browser;
    // Showing the browser starts the listing, so this test does not need ensure_buttons().
    browser.show();
    wait_until_settled(browser);
    // The broken file keeps its alphabetical place as a label with its file name, and the text
    // file is left out altogether.
    QCOMPARE(entry_texts(browser), QStringList({"Asap", QStringLiteral("\u2753\nbroken.ttf"), "Cabin"}));
    QPushButton* asap = browser.button_for("ASAP");
    QVERIFY(asap);
    QCOMPARE(asap->size(), QSize(FontsBrowser::BUTTON_WIDTH, FontsBrowser::BUTTON_HEIGHT));
    QCOMPARE(asap->toolTip(), QStringLiteral("Asap (asap.regular.ttf)\nClick to apply to selected text"));
    // QFontInfo tells which font is really used. If the family were not registered, the button's
    // font would still carry the name asked for while another was drawn.
    QCOMPARE(QFontInfo(asap->font()).family(), QStringLiteral("Asap"));
    QCOMPARE(browser.entries().at(1)->size(), QSize(200, 40));
}

void tst_FontsBrowser::font_without_family_name_listed_by_stem()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString path = program.write(FONTS_SHIPPED + "Sans/quiet-type.regular.ttf",
                                       without_family_names(shipped_font("Cabin/cabin.regular.ttf")));
    // The font registers but names no family, so the name comes from the file:
    // "quiet-type.regular" loses its ending and each word gets a capital.
    QCOMPARE(font_browser_family(path), std::optional<QString>(QStringLiteral("Quiet-Type")));
    FontsBrowser browser;
    browser.ensure_buttons();
    wait_until_settled(browser);
    QCOMPARE(entry_texts(browser), QStringList{"Quiet-Type"});
}

void tst_FontsBrowser::default_font_is_the_users_copy()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(FONTS_SHIPPED + "Serif/" + DEFAULT_FONT_FILE, shipped_font("Lora/lora.regular.ttf"));
    // The same category and file name exist in both copies, so the result shows which copy wins.
    const QString user_copy =
        program.write(FONTS_USER + "Serif/" + DEFAULT_FONT_FILE, shipped_font("Lora/lora.regular.ttf"));
    FontsBrowser browser;
    // The default font is not looked up on construction but when the buttons are first asked for.
    QVERIFY(browser.last_chosen().isEmpty());
    browser.ensure_buttons();
    QCOMPARE(browser.last_chosen(), user_copy);
}

void tst_FontsBrowser::clicking_applies_and_highlights()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString cabin =
        program.write(FONTS_SHIPPED + "Sans/cabin.regular.ttf", shipped_font("Cabin/cabin.regular.ttf"));
    program.write(FONTS_SHIPPED + "Sans/asap.regular.ttf", shipped_font("Asap/asap.regular.ttf"));
    FontsBrowser browser;
    browser.ensure_buttons();
    wait_until_settled(browser);
    QSignalSpy chosen(&browser, &FontsBrowser::font_selected);
    QPushButton* button = browser.button_for("Cabin");
    button->click();
    QCOMPARE(chosen.count(), 1);
    // The signal carries the file's full path and not the family, so whoever receives it can load
    // that very file.
    QCOMPARE(chosen.last().at(0).toString(), cabin);
    QCOMPARE(browser.last_chosen(), cabin);
    QCOMPARE(browser.highlighted_family(), QStringLiteral("Cabin"));
    QVERIFY(button->property("highlighted").toBool());
    // The highlight moves with the click: the old button has to lose the property as the new one
    // gets it.
    browser.button_for("Asap")->click();
    QVERIFY(!button->property("highlighted").toBool());
    QVERIFY(browser.button_for("Asap")->property("highlighted").toBool());
}

void tst_FontsBrowser::selected_text_font_found_in_other_category()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(FONTS_SHIPPED + "Sans/cabin.regular.ttf", shipped_font("Cabin/cabin.regular.ttf"));
    program.write(FONTS_SHIPPED + "Display/spectral.regular.ttf", shipped_font("Spectral/spectral.regular.ttf"));
    // Lora lies only in the user's Serif folder, so finding it means looking past the category on
    // show and past the shipped copy.
    program.write(FONTS_USER + "Serif/lora.regular.ttf", shipped_font("Lora/lora.regular.ttf"));
    FontsBrowser browser;
    browser.resize(400, 800);
    browser.show();
    browser.highlight_family(QStringLiteral("lora"));  // asked while the Sans buttons are still being made
    wait_until_settled(browser);
    // The browser's own category and the chosen row in the list must change together, or the list
    // would point at fonts that are not shown.
    QCOMPARE(browser.current_category(), QStringLiteral("Serif"));
    QCOMPARE(browser.category_list()->currentItem()->text(), QStringLiteral("Serif"));
    QCOMPARE(entry_texts(browser), QStringList{lora_family_});
    QCOMPARE(browser.highlighted_family(), lora_family_);
    QVERIFY(browser.button_for(lora_family_)->property("highlighted").toBool());
}

void tst_FontsBrowser::unknown_or_empty_family_clears_highlight()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(FONTS_SHIPPED + "Sans/cabin.regular.ttf", shipped_font("Cabin/cabin.regular.ttf"));
    program.write(FONTS_SHIPPED + "Serif/asap.regular.ttf", shipped_font("Asap/asap.regular.ttf"));
    FontsBrowser browser;
    browser.ensure_buttons();
    wait_until_settled(browser);
    browser.highlight_family(QStringLiteral("Cabin"));
    wait_until_settled(browser);
    QCOMPARE(browser.highlighted_family(), QStringLiteral("Cabin"));
    browser.highlight_family(QStringLiteral("No Such Family"));
    wait_until_settled(browser);
    // The search finds nothing, so the browser stays in the category it had, and only the
    // highlight goes.
    QCOMPARE(browser.current_category(), QStringLiteral("Sans"));
    QVERIFY(browser.highlighted_family().isEmpty());
    QVERIFY(!browser.button_for("Cabin")->property("highlighted").toBool());
    // Highlighting again gives the empty family below something to clear.
    browser.highlight_family(QStringLiteral("Cabin"));
    wait_until_settled(browser);
    browser.highlight_family(QString());
    // An empty family needs no search, so the highlight is gone at once, without waiting for the
    // browser to settle.
    QVERIFY(browser.highlighted_family().isEmpty());
}

// A category chosen while another is still being listed (its files registered first, its
// entries made after) replaces it: nothing of the first is made or left.
void tst_FontsBrowser::category_chosen_while_listing_shows_only_its_own()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QByteArray cabin = shipped_font("Cabin/cabin.regular.ttf");
    // The number is padded to two digits, which gives forty different files, cabin-00 to cabin-39,
    // all with the same family.
    for (int i = 0; i < 40; ++i)
        program.write(FONTS_SHIPPED + QStringLiteral("Sans/cabin-%1.ttf").arg(i, 2, 10, QLatin1Char('0')), cabin);
    program.write(FONTS_SHIPPED + "Serif/lora.regular.ttf", shipped_font("Lora/lora.regular.ttf"));
    program.write(FONTS_SHIPPED + "Serif/broken.ttf", "not a font at all");
    FontsBrowser browser;
    browser.show();
    QVERIFY(!browser.settled());  // forty files take more than one turn
    browser.choose_category(QStringLiteral("Serif"));
    wait_until_settled(browser);
    QTest::qWait(300);  // time enough for steps of the first category, were any left, to run
    QCOMPARE(entry_texts(browser), QStringList({QStringLiteral("\u2753\nbroken.ttf"), lora_family_}));
    // None of the forty Cabin files may have left a button behind.
    QVERIFY(!browser.button_for("Cabin"));
}

TORVEL_TEST_MAIN(tst_FontsBrowser)
#include "tst_fonts_browser.moc"
