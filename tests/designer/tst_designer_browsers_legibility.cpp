// Objective: the tool palette, its Shapes menu, the colour picker and the clipart and font browsers
// read under both themes at a laptop's 1366 by 768: every text and icon they draw keeps its least
// contrast on what lies behind it. With TORVEL_SCREENSHOT_DIR set, the shown window is saved there.
#include "app/interface_fonts.h"
#include "app/themes.h"
#include "designer/clipart_browser.h"
#include "designer/color_panel.h"
#include "designer/color_picker.h"
#include "designer/fonts_browser.h"
#include "designer/left_tool_bar.h"
#include "designer/sidebar_content_settings.h"
#include "designer_window_fixture.h"
#include "support/legibility_scan.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

namespace {

// The caller's shape has to fit the 40 by 40 view box, since whatever lies outside it isn't drawn.
// The attributes use single quotes so that the C++ strings need no escapes.
QByteArray drawing(const char* shape)
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>") + shape + "</svg>";
}

}  // namespace

class tst_DesignerBrowsersLegibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void panels_read_data();
    void panels_read();
    void sidebar_layout_tab_fits_and_reads_data();
    void sidebar_layout_tab_fits_and_reads();
    void cleanup();
};

void tst_DesignerBrowsersLegibility::initTestCase()
{
    // A failure in initTestCase makes QtTest skip every test function, so at single density the
    // run stops here instead of reporting contrast shortfalls that come only from blurred strokes.
    QVERIFY2(qApp->devicePixelRatio() >= 2,
             "thin strokes reach their colour only at double density: QT_SCALE_FACTOR=2");
}

// QtTest calls this after every data row, also one that failed, so a style sheet set on the
// application for one theme can't reach the next row.
void tst_DesignerBrowsersLegibility::cleanup() { qApp->setStyleSheet(QString()); }

void tst_DesignerBrowsersLegibility::panels_read_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "Light";
    QTest::newRow("dark") << "Dark";
}

void tst_DesignerBrowsersLegibility::panels_read()
{
    QFETCH(QString, theme);
    // Declared before the window, so the temporary folder is removed only after the panels reading
    // from it are destroyed.
    TempProgram program;
    QVERIFY(copy_staged_assets(program.path("program"), {"icons", "fonts/general"}));
    program.write("program/designer/clipart/Shapes/circle.svg",
                  drawing("<circle cx='20' cy='20' r='16' fill='#e07a5f' stroke='#3d405b' stroke-width='3'/>"));
    program.write("program/designer/clipart/Shapes/star.svg",
                  drawing("<path d='M20 3L25 15H38L27 23L31 37L20 28L9 37L13 23L2 15H15Z' fill='#b5651d'/>"));
    // The wait for the thumbnails below has to end with this file in the chosen folder too, so a
    // file that can't be drawn must not hold the browser up.
    program.write("program/designer/clipart/Shapes/broken.svg", "not a drawing");
    program.write("program/designer/clipart/Plants/leaf.svg",
                  drawing("<ellipse cx='20' cy='20' rx='8' ry='17' fill='#81b29a'/>"));
    apply_theme(*qApp, theme, "sans", 10);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* palette = new LeftToolBar(&window);
    auto* picker = new ColorPicker(&window);
    auto* clipart = new ClipartBrowser(&window);
    auto* fonts = new FontsBrowser(&window);
    layout->addWidget(palette);
    layout->addWidget(picker, 0, Qt::AlignTop);
    layout->addWidget(clipart, 0, Qt::AlignTop);
    layout->addWidget(fonts, 0, Qt::AlignTop);
    layout->addStretch();
    palette->update_for_mode("designer");
    palette->tool_action("Snap")->setChecked(true);
    // The alpha of 160 gives the picker a partly transparent colour to show, not just an opaque
    // one.
    picker->update_from_color(QColor(12, 99, 79, 160));
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clipart->choose_row(clipart->folder_list()->findItems("Shapes", Qt::MatchExactly).value(0));
    fonts->choose_category("Serif");
    // Both browsers finish their work while the event loop runs. QTRY_VERIFY keeps it running
    // until the condition holds or its time is up, so neither is scanned half filled.
    QTRY_VERIFY(clipart->thumbnails_complete() && fonts->settled());
    fonts->highlight_family("Lora");
    // Waits a second time because the highlight is set after the first wait ended, and the fonts
    // browser has to settle again before it is read.
    QTRY_VERIFY(fonts->settled());
    QCOMPARE(fonts->highlighted_family(), QStringLiteral("Lora"));

    // Saved ahead of the contrast checks: a failed QVERIFY2 returns from the function, and the
    // picture is most useful then.
    if (const QString folder = qEnvironmentVariable("TORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("designer_browsers_%1.png").arg(theme.toLower())));
    LegibilityScan scan(window);
    scan.scan();
    qInfo().noquote() << QStringLiteral("%1 texts, worst %2:1; %3 icons, worst %4:1")
                             .arg(scan.texts())
                             .arg(scan.worst_text(), 0, 'f', 2)
                             .arg(scan.icons())
                             .arg(scan.worst_icon(), 0, 'f', 2);
    // A scan that found nothing would have no shortfalls either, so the count of texts keeps an
    // empty window from passing.
    QVERIFY2(scan.texts() >= 15, qPrintable(QStringLiteral("only %1 texts found").arg(scan.texts())));
    QVERIFY2(scan.shortfalls().isEmpty(), qPrintable(scan.shortfalls().join('\n')));

    // The menu is a window of its own and needs its own scan. popup() returns at once, where
    // exec() would block the test until the menu closed.
    palette->shapes_menu()->popup(window.mapToGlobal(QPoint(60, 80)));
    QVERIFY(QTest::qWaitForWindowExposed(palette->shapes_menu()));
    const QStringList menu_shortfalls = LegibilityScan::menu_shortfalls(*palette->shapes_menu());
    // Hidden before the result is checked, so that a failure doesn't leave the menu open for the
    // next row.
    palette->shapes_menu()->hide();
    QVERIFY2(menu_shortfalls.isEmpty(), qPrintable(menu_shortfalls.join('\n')));
}

void tst_DesignerBrowsersLegibility::sidebar_layout_tab_fits_and_reads_data() { panels_read_data(); }

// The Layout tab with a Book's content settings, the widest of its pages, in the designer window
// at 1366 by 768: every button lies inside the sidebar, its texts read, and the tool palette
// beside the canvas takes the theme's side.
void tst_DesignerBrowsersLegibility::sidebar_layout_tab_fits_and_reads()
{
    QFETCH(QString, theme);
    TempProgram program;
    QVERIFY(copy_staged_assets(program.path("program"), {"icons", "fonts/general"}));
    // The interface face and size a new installation starts with.
    apply_theme(*qApp, theme, "serif", DEFAULT_UI_FONT_SIZE);
    DesignerWindowFixture f;
    ColorPanel& sidebar = *f.window->color_panel;
    QTabWidget& tabs = *sidebar.tabs();
    // Finds the page by its title, so the order of the tabs doesn't matter. With no match the
    // current tab stays as it was, which the check below catches.
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i) == QStringLiteral("Layout"))
            tabs.setCurrentIndex(i);
    auto* page = qobject_cast<QScrollArea*>(tabs.currentWidget());
    QVERIFY(page && tabs.tabText(tabs.currentIndex()) == QStringLiteral("Layout"));
    ContentSettingsGroup& settings = *sidebar.content_settings();
    settings.setVisible(true);
    settings.type_choice()->setCurrentText(PREVIEW_MODE_BOOK);
    QTRY_VERIFY(settings.estimate_label()->isVisible());

    if (const QString folder = qEnvironmentVariable("TORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
        f.tab->grab().save(QDir(folder).filePath(QStringLiteral("designer_layout_tab_%1.png").arg(theme.toLower())));
    // Each control inside the sidebar, and each of the settings inside their group's border.
    const QRect seen = page->viewport()->rect();
    // Control positions are relative to their parents, so both the group and the controls are
    // mapped to the viewport before they are compared.
    const QRect box(settings.mapTo(page->viewport(), QPoint(0, 0)), settings.size());
    QVERIFY2(seen.contains(box), qPrintable(QStringLiteral("the settings end at x %1").arg(box.right())));
    const auto in_view = [&](const QWidget& control) {
        return QRect(control.mapTo(page->viewport(), QPoint(0, 0)), control.size());
    };
    int controls = 0;
    for (const QWidget* control : page->widget()->findChildren<QWidget*>()) {
        const bool is_control = qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QComboBox*>(control)
                                || qobject_cast<const QAbstractSpinBox*>(control);
        // isVisibleTo asks whether the control would show if the page did, which leaves out the
        // settings hidden for other choices.
        if (!is_control || !control->isVisibleTo(page->widget()))
            continue;
        ++controls;
        const QRect at = in_view(*control);
        // A control of the settings group is held to the group's border, the others to the whole
        // viewport. contains() covers top and bottom too, not only the sides that the message
        // gives.
        const QRect within = settings.isAncestorOf(control) ? box : seen;
        QVERIFY2(within.contains(at),
                 qPrintable(QStringLiteral("%1 \"%2\" at x %3 to %4, past %5")
                                .arg(control->metaObject()->className(), control->property("text").toString())
                                .arg(at.left())
                                .arg(at.right())
                                .arg(within.right())));
    }
    // Keeps the loop from passing because it found hardly any control to measure.
    QVERIFY2(controls >= 15, qPrintable(QString::number(controls)));

    LegibilityScan scan(*f.tab);
    scan.scan(page->widget());
    QVERIFY2(scan.shortfalls().isEmpty(), qPrintable(scan.shortfalls().join('\n')));
    // The palette takes the theme's side: dark under the dark theme, light under the light one.
    const QImage shot = f.window->left_toolbar->grab().toImage();
    // Lightness runs from 0 to 255, so 128 splits it in half: a background at 40 counts as dark,
    // one at 240 as light.
    const bool palette_dark = background_of(shot, shot.rect()).lightness() < 128;
    QCOMPARE(palette_dark, theme == QStringLiteral("Dark"));
}

TORVEL_LEGIBILITY_TEST_MAIN(tst_DesignerBrowsersLegibility)
#include "tst_designer_browsers_legibility.moc"
