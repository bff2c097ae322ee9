// Objective: the tool palette, its Shapes menu, the colour picker and the clipart and font browsers
// read under both themes at a laptop's 1366 by 768: every text and icon they draw keeps its least
// contrast on what lies behind it. With TORVEL_SCREENSHOT_DIR set, the shown window is saved there.
#include "app/themes.h"
#include "designer/clipart_browser.h"
#include "designer/color_picker.h"
#include "designer/fonts_browser.h"
#include "designer/left_tool_bar.h"
#include "support/legibility_scan.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

namespace {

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
    void cleanup();
};

void tst_DesignerBrowsersLegibility::initTestCase()
{
    QVERIFY2(qApp->devicePixelRatio() >= 2,
             "thin strokes reach their colour only at double density: QT_SCALE_FACTOR=2");
}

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
    TempProgram program;
    QVERIFY(copy_staged_assets(program.path("program"), {"icons", "fonts/general"}));
    program.write("program/designer/clipart/Shapes/circle.svg",
                  drawing("<circle cx='20' cy='20' r='16' fill='#e07a5f' stroke='#3d405b' stroke-width='3'/>"));
    program.write("program/designer/clipart/Shapes/star.svg",
                  drawing("<path d='M20 3L25 15H38L27 23L31 37L20 28L9 37L13 23L2 15H15Z' fill='#b5651d'/>"));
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
    picker->update_from_color(QColor(12, 99, 79, 160));
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clipart->choose_row(clipart->folder_list()->findItems("Shapes", Qt::MatchExactly).value(0));
    fonts->choose_category("Serif");
    QTRY_VERIFY(clipart->thumbnails_complete() && fonts->settled());
    fonts->highlight_family("Lora");
    QTRY_VERIFY(fonts->settled());
    QCOMPARE(fonts->highlighted_family(), QStringLiteral("Lora"));

    if (const QString folder = qEnvironmentVariable("TORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("designer_browsers_%1.png").arg(theme.toLower())));
    LegibilityScan scan(window);
    scan.scan();
    qInfo().noquote() << QStringLiteral("%1 texts, worst %2:1; %3 icons, worst %4:1")
                             .arg(scan.texts())
                             .arg(scan.worst_text(), 0, 'f', 2)
                             .arg(scan.icons())
                             .arg(scan.worst_icon(), 0, 'f', 2);
    QVERIFY2(scan.texts() >= 15, qPrintable(QStringLiteral("only %1 texts found").arg(scan.texts())));
    QVERIFY2(scan.shortfalls().isEmpty(), qPrintable(scan.shortfalls().join('\n')));

    palette->shapes_menu()->popup(window.mapToGlobal(QPoint(60, 80)));
    QVERIFY(QTest::qWaitForWindowExposed(palette->shapes_menu()));
    const QStringList menu_shortfalls = LegibilityScan::menu_shortfalls(*palette->shapes_menu());
    palette->shapes_menu()->hide();
    QVERIFY2(menu_shortfalls.isEmpty(), qPrintable(menu_shortfalls.join('\n')));
}

TORVEL_LEGIBILITY_TEST_MAIN(tst_DesignerBrowsersLegibility)
#include "tst_designer_browsers_legibility.moc"
