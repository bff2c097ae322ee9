// Objective: the clipart browser reads the shipped clipart folder and the user's copy as one (the
// user's drawing replacing the shipped one of the same name), shows a category's drawings without
// leaving the list, enters a folder of folders, falls back to the top folder's drawings, says when
// there is no clipart folder, renders stand-ins for broken files and hands the chosen drawing on
// with the flip choices.
#include "designer/clipart_browser.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Both paths are relative to the temporary program's root and end in a slash, so a test can append
// a category and file name directly.
const QString CLIPART_SHIPPED = QStringLiteral("Apps/Torvel.app/Contents/Resources/designer/clipart/");
const QString CLIPART_USER = QStringLiteral("home/Library/Application Support/Torvel/designer/clipart/");

// The rectangle fills the whole view box, so the colour at an icon's centre tells which file was
// drawn. `colour` goes in as it stands and may be a name or a # value.
QByteArray square_svg(const char* colour)
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='")
           + colour + "'/></svg>";
}

// Hidden rows are left out unless asked for, because the list keeps its "(Back)" row hidden at the
// top folder.
QStringList clipart_rows(const QListWidget& list, bool visible_only = true)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        if (!visible_only || !list.item(i)->isHidden())
            texts.append(list.item(i)->text());
    return texts;
}

// Gives null when no row has exactly this text.
QListWidgetItem* row_named(const QListWidget& list, const QString& text)
{
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// The names come in the order of the buttons, so comparing the lists checks the sorting as well.
QStringList thumbnail_names(const ClipartBrowser& browser)
{
    QStringList names;
    for (const QToolButton* button : browser.thumbnails())
        names.append(QFileInfo(button->property("path").toString()).fileName());
    return names;
}

// Takes the middle from the image's own size, which can be larger than the size asked for on a
// high-resolution screen.
QColor icon_centre(const QToolButton& button)
{
    const QImage icon = button.icon().pixmap(ClipartBrowser::THUMBNAIL_ICON_SIZE).toImage();
    return icon.pixelColor(icon.width() / 2, icon.height() / 2);
}

// When the wait runs out, the macro records the failure and returns from this helper, not from the
// test that called it.
void wait_for_thumbnails(ClipartBrowser& browser) { QTRY_VERIFY(browser.thumbnails_complete()); }

}  // namespace

class tst_ClipartBrowser : public QObject {
    Q_OBJECT
private slots:
    void categories_of_both_copies();
    void missing_folder_says_so();
    void users_copy_wins();
    void drawings_folder_shown_without_leaving_list();
    void folder_without_drawings_falls_back_to_top();
    void thumbnails_wait_for_first_show();
    void thumbnail_stand_ins_data();
    void thumbnail_stand_ins();
    void choosing_hands_on_flips();
    void many_drawings_all_get_icons();
};

// "animals" is in both copies but must be listed once. The order ignores case; a plain character
// order would put "Birds" and "Zebras" first.
void tst_ClipartBrowser::categories_of_both_copies()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(CLIPART_SHIPPED + "Zebras/z.svg", square_svg("black"));
    program.write(CLIPART_SHIPPED + "animals/a.svg", square_svg("red"));
    program.write(CLIPART_USER + "Birds/b.svg", square_svg("blue"));
    program.write(CLIPART_USER + "animals/c.svg", square_svg("green"));
    ClipartBrowser browser;
    QCOMPARE(clipart_rows(*browser.folder_list()), QStringList({"animals", "Birds", "Zebras"}));
    // The "(Back)" row already exists at the top folder but is hidden there.
    QCOMPARE(clipart_rows(*browser.folder_list(), false), QStringList({"animals", "Birds", "Zebras", "(Back)"}));
}

// Nothing is written into the program, so neither copy of the folder exists.
void tst_ClipartBrowser::missing_folder_says_so()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    ClipartBrowser browser;
    QCOMPARE(clipart_rows(*browser.folder_list()), QStringList{CLIPART_FOLDER_MISSING});
    const QString before = browser.current_folder();
    // The message stands in the list like a folder, so choosing it has to leave everything as it
    // was.
    browser.choose_row(browser.folder_list()->item(0));
    QCOMPARE(browser.current_folder(), before);
    QCOMPARE(clipart_rows(*browser.folder_list()), QStringList{CLIPART_FOLDER_MISSING});
    browser.ensure_thumbnails();
    QVERIFY(browser.thumbnails().isEmpty());
}

// "cat.svg" is in both copies in different colours and "Dog.svg" in the shipped one alone, so the
// merge has to go drawing by drawing and not folder by folder.
void tst_ClipartBrowser::users_copy_wins()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(CLIPART_SHIPPED + "animals/cat.svg", square_svg("#ff0000"));
    program.write(CLIPART_SHIPPED + "animals/Dog.svg", square_svg("#00ff00"));
    const QString user_cat = program.write(CLIPART_USER + "animals/cat.svg", square_svg("#0000ff"));
    ClipartBrowser browser;
    // This browser is not shown, so the thumbnails that would wait for the first show are asked
    // for here.
    browser.ensure_thumbnails();
    browser.choose_row(row_named(*browser.folder_list(), "animals"));
    wait_for_thumbnails(browser);
    QCOMPARE(thumbnail_names(browser), QStringList({"cat.svg", "Dog.svg"}));
    const QToolButton* cat = browser.thumbnails().first();
    QCOMPARE(cat->property("path").toString(), user_cat);
    // Blue is the user's colour, so the icon was drawn from that file and does not just carry its
    // path.
    QCOMPARE(icon_centre(*cat), QColor(0, 0, 255));
    QCOMPARE(icon_centre(*browser.thumbnails().last()), QColor(0, 255, 0));
}

// "shapes" has a drawing of its own and also a folder. The drawing decides: the list stays at the
// top level, and what lies in the inner folder is not shown.
void tst_ClipartBrowser::drawings_folder_shown_without_leaving_list()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(CLIPART_SHIPPED + "shapes/star.svg", square_svg("gold"));
    program.write(CLIPART_SHIPPED + "shapes/inner/hidden.svg", square_svg("gray"));
    program.write(CLIPART_SHIPPED + "plants/tree.svg", square_svg("green"));
    ClipartBrowser browser;
    browser.ensure_thumbnails();
    browser.choose_row(row_named(*browser.folder_list(), "shapes"));
    wait_for_thumbnails(browser);
    QCOMPARE(thumbnail_names(browser), QStringList{"star.svg"});
    QCOMPARE(clipart_rows(*browser.folder_list()), QStringList({"plants", "shapes"}));
    // The current folder does move to the category, although the list still shows the top one's
    // rows.
    QCOMPARE(browser.current_folder(), QDir::cleanPath(program.path(CLIPART_SHIPPED + "shapes")));
}

// "people" holds folders and no drawings, so the list goes into it, while the thumbnails fall back
// to those of the top folder.
void tst_ClipartBrowser::folder_without_drawings_falls_back_to_top()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(CLIPART_SHIPPED + "loose.svg", square_svg("red"));
    program.write(CLIPART_SHIPPED + "people/faces/smile.svg", square_svg("yellow"));
    program.write(CLIPART_SHIPPED + "people/hands/wave.svg", square_svg("pink"));
    ClipartBrowser browser;
    browser.ensure_thumbnails();
    wait_for_thumbnails(browser);
    QCOMPARE(thumbnail_names(browser), QStringList{"loose.svg"});  // the top folder's own
    browser.choose_row(row_named(*browser.folder_list(), "people"));
    wait_for_thumbnails(browser);
    QCOMPARE(clipart_rows(*browser.folder_list()), QStringList({"faces", "hands", "(Back)"}));
    QCOMPARE(thumbnail_names(browser), QStringList{"loose.svg"});
    // "hands" has a drawing, so its own thumbnail takes the place of the fallback.
    browser.choose_row(row_named(*browser.folder_list(), "hands"));
    wait_for_thumbnails(browser);
    QCOMPARE(thumbnail_names(browser), QStringList{"wave.svg"});
    browser.choose_row(row_named(*browser.folder_list(), "(Back)"));
    QCOMPARE(browser.current_folder(), browser.top_folder());
    // Back at the top, "(Back)" is hidden again, and the loose drawing is no row because the list
    // holds folders.
    QCOMPARE(clipart_rows(*browser.folder_list()), QStringList{"people"});
}

void tst_ClipartBrowser::thumbnails_wait_for_first_show()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(CLIPART_SHIPPED + "a.svg", square_svg("red"));
    ClipartBrowser browser;
    QVERIFY(browser.thumbnails().isEmpty());
    // Set up before show(), so a signal sent during that call is counted too.
    QSignalSpy ready(&browser, &ClipartBrowser::thumbnails_ready);
    browser.show();
    // wait() notices just the signals that come after it is called; the count covers one that came
    // earlier.
    QVERIFY(ready.wait(5000) || ready.count() > 0);
    QCOMPARE(thumbnail_names(browser), QStringList{"a.svg"});
}

void tst_ClipartBrowser::thumbnail_stand_ins_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QColor>("corner");
    QTest::addColumn<QColor>("mark");
    QTest::newRow("not SVG") << QByteArray("this is not a drawing") << QColor(200, 200, 200) << QColor(100, 100, 100);
    QTest::newRow("unreadable") << QByteArray() << QColor(255, 200, 200) << QColor(200, 0, 0);
}

void tst_ClipartBrowser::thumbnail_stand_ins()
{
    QFETCH(QByteArray, content);
    QFETCH(QColor, corner);
    QFETCH(QColor, mark);
    TempProgram program(TempProgram::Layout::MacBundle);
    // For the unreadable case, the path names a file that was not written.
    const QString path = content.isEmpty() ? program.path("nowhere.svg") : program.write("broken.svg", content);
    const QImage image = clipart_thumbnail(path);
    QCOMPARE(image.size(), QSize(64, 64));
    // A pixel near the corner, clear of the mark, shows the background.
    QCOMPARE(image.pixelColor(1, 1), corner);
    // The mark is looked for over the whole image and must match in colour exactly; where it
    // stands and its shape are left open.
    bool has_mark = false;
    for (int y = 0; y < image.height() && !has_mark; ++y)
        for (int x = 0; x < image.width() && !has_mark; ++x)
            has_mark = image.pixelColor(x, y) == mark;
    QVERIFY(has_mark);
}

// The flips are set before the drawing is chosen, and the signal carries their state at the moment
// of the click.
void tst_ClipartBrowser::choosing_hands_on_flips()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString path = program.write(CLIPART_SHIPPED + "boat.svg", square_svg("navy"));
    ClipartBrowser browser;
    browser.ensure_thumbnails();
    wait_for_thumbnails(browser);
    QSignalSpy chosen(&browser, &ClipartBrowser::svg_selected);
    browser.flip_v_button()->click();
    browser.thumbnails().first()->click();
    QCOMPARE(chosen.count(), 1);
    // The path comes first, then the horizontal and the vertical flip; just the vertical button
    // was clicked.
    QCOMPARE(chosen.last(), QVariantList({path, false, true}));
    QCOMPARE(browser.last_chosen(), path);
    QVERIFY(browser.thumbnails().first()->toolTip().endsWith("\nClick to select; double-click acts as quick select"));
    // The message shows the file name without its folder and writes the flips as "False" and
    // "True".
    QCOMPARE(clipart_ready_message(path, false, true),
             QStringLiteral("Ready to insert 'boat.svg' (H=False, V=True). Click canvas."));
}

// Checks that a long row of drawings is finished to the last one and that none is left with an
// empty icon.
void tst_ClipartBrowser::many_drawings_all_get_icons()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    // The number is padded to two digits, so 7 gives "d07.svg".
    for (int i = 0; i < 60; ++i)
        program.write(CLIPART_SHIPPED + QStringLiteral("many/d%1.svg").arg(i, 2, 10, QLatin1Char('0')),
                      square_svg("#336699"));
    ClipartBrowser browser;
    browser.ensure_thumbnails();
    browser.choose_row(row_named(*browser.folder_list(), "many"));
    wait_for_thumbnails(browser);
    const QList<QToolButton*> buttons = browser.thumbnails();
    QCOMPARE(buttons.size(), 60);
    for (const QToolButton* button : buttons)
        QCOMPARE(icon_centre(*button), QColor(0x33, 0x66, 0x99));
}

TORVEL_TEST_MAIN(tst_ClipartBrowser)
#include "tst_clipart_browser.moc"
