// Objective: the widgets the subsystems share do their part alone: the flow layout wraps items at
// the right edge; the tag pills' icon size reads its setting by name or in pixels and falls back on
// anything else; the Ctrl+wheel filter adds partial deltas up into whole steps and lets plain
// wheels pass; a tinted tool button shows its icon in white, faded when disabled, and a blank icon
// when its file is missing; a tool bar too narrow for its check and choice boxes offers them as rows
// of its ">>" menu that do what the boxes do.
#include "support/test_main.h"
#include "support/wheel_events.h"
#include "widgets/ctrl_wheel_zoom_filter.h"
#include "widgets/flow_layout.h"
#include "widgets/tag_pill_bar.h"
#include "widgets/tinted_tool_button.h"
#include "widgets/tool_bar_overflow.h"
#include "widgets/wheel_focus_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

class tst_Widgets : public QObject {
    Q_OBJECT
private slots:
    void flow_layout_data();
    void flow_layout();
    void flow_layout_lines_apart_and_hidden_items_skipped();
    void pill_icon_size_data();
    void pill_icon_size();
    void wheel_filter_steps_data();
    void wheel_filter_steps();
    void tinted_button_icon_is_white();
    void tinted_button_without_svg_is_blank();
    void values_take_the_wheel_only_with_the_focus();
    void tool_bar_boxes_stay_reachable_data();
    void tool_bar_boxes_stay_reachable();
};

namespace {

// Counts the wheel events that get through to it.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

}  // namespace

void tst_Widgets::flow_layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("widths");  // of the items, each 20 high
    QTest::addColumn<QList<QPoint>>("places");
    QTest::addColumn<int>("height");

    // Margins 24, 0, 0, 0 and spacing 2, as a chapter's scene flow with a gap.
    QTest::newRow("one line") << 200 << QList<int>{50, 50} << QList<QPoint>{{24, 0}, {76, 0}} << 20;
    QTest::newRow("wraps") << 150 << QList<int>{50, 50, 50} << QList<QPoint>{{24, 0}, {76, 0}, {24, 22}} << 42;
    QTest::newRow("wide first item stays") << 60 << QList<int>{100, 30} << QList<QPoint>{{24, 0}, {24, 22}} << 42;
    QTest::newRow("last pixel on the edge") << 126 << QList<int>{50, 49} << QList<QPoint>{{24, 0}, {76, 0}} << 20;
    QTest::newRow("one pixel past the edge") << 125 << QList<int>{50, 49} << QList<QPoint>{{24, 0}, {24, 22}} << 42;
}

void tst_Widgets::flow_layout()
{
    QFETCH(int, width);
    QFETCH(QList<int>, widths);
    QFETCH(QList<QPoint>, places);
    QFETCH(int, height);

    QWidget parent;
    auto* layout = new FlowLayout(&parent);
    layout->setContentsMargins(24, 0, 0, 0);
    layout->setSpacing(2);
    QList<QWidget*> items;
    for (int item_width : widths) {
        auto* item = new QWidget(&parent);
        item->setFixedSize(item_width, 20);
        layout->addWidget(item);
        items << item;
    }
    QCOMPARE(layout->heightForWidth(width), height);
    layout->setGeometry(QRect(0, 0, width, height));
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->pos(), places[i]);
    QVERIFY(!layout->takeAt(int(items.size())));
    QCOMPARE(layout->minimumSize(), QSize(*std::max_element(widths.cbegin(), widths.cend()) + 24, 20));
}

// Lines may stand further apart or closer than items on a line; a hidden widget takes no place.
void tst_Widgets::flow_layout_lines_apart_and_hidden_items_skipped()
{
    QWidget parent;
    auto* layout = new FlowLayout(&parent, 4, 12, 8);
    QList<QWidget*> items;
    for (int i = 0; i < 4; ++i) {
        auto* item = new QWidget(&parent);
        item->setFixedSize(50, 20);
        layout->addWidget(item);
        items << item;
    }
    items[1]->hide();
    // 4 + 50 + 12 + 50 fits in 128 less the right margin; the fourth item starts a line 8 lower.
    QCOMPARE(layout->heightForWidth(128), 4 + 20 + 8 + 20 + 4);
    layout->setGeometry(QRect(0, 0, 128, 56));
    QCOMPARE(items[0]->pos(), QPoint(4, 4));
    QCOMPARE(items[2]->pos(), QPoint(66, 4));
    QCOMPARE(items[3]->pos(), QPoint(4, 32));
}

void tst_Widgets::pill_icon_size_data()
{
    QTest::addColumn<QByteArray>("setting");  // the JSON value of `atlas_icon_size`
    QTest::addColumn<int>("side");
    QTest::newRow("small") << QByteArray(R"("Small")") << 30;
    QTest::newRow("medium") << QByteArray(R"("Medium")") << 42;
    QTest::newRow("large") << QByteArray(R"("Large")") << 60;
    QTest::newRow("unknown name") << QByteArray(R"("Huge")") << 42;
    QTest::newRow("pixels") << QByteArray("50") << 50;
    QTest::newRow("whole float") << QByteArray("36.0") << 36;
    QTest::newRow("zero") << QByteArray("0") << 42;
    QTest::newRow("negative") << QByteArray("-5") << 42;
    QTest::newRow("absurdly large") << QByteArray("100000") << 42;
    QTest::newRow("not a size") << QByteArray("true") << 42;
}

void tst_Widgets::pill_icon_size()
{
    QFETCH(QByteArray, setting);
    QFETCH(int, side);
    set_pill_icon_size(ordered_json(7));
    QCOMPARE(::pill_icon_size(), 7);
    set_pill_icon_size(ordered_json::parse(setting.toStdString()));
    QCOMPARE(::pill_icon_size(), side);
}

void tst_Widgets::wheel_filter_steps_data()
{
    QTest::addColumn<QList<QPoint>>("deltas");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("passed_through");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("one notch") << QList<QPoint>{{0, 120}} << ctrl << QList<int>{1} << 0;
    QTest::newRow("Meta counts as Ctrl") << QList<QPoint>{{0, -120}} << int(Qt::MetaModifier) << QList<int>{-1} << 0;
    QTest::newRow("halves add up") << QList<QPoint>{{0, 60}, {0, 60}} << ctrl << QList<int>{1} << 0;
    QTest::newRow("remainder carried") << QList<QPoint>{{0, 100}, {0, 100}, {0, 100}} << ctrl << QList<int>{1, 1} << 0;
    QTest::newRow("back and forth") << QList<QPoint>{{0, 90}, {0, -90}} << ctrl << QList<int>{} << 0;
    QTest::newRow("two notches at once") << QList<QPoint>{{0, -250}} << ctrl << QList<int>{-2} << 0;
    QTest::newRow("horizontal when no vertical") << QList<QPoint>{{120, 0}} << ctrl << QList<int>{1} << 0;
    QTest::newRow("plain wheel scrolls") << QList<QPoint>{{0, 120}, {0, 120}} << int(Qt::NoModifier) << QList<int>{}
                                         << 2;
}

void tst_Widgets::wheel_filter_steps()
{
    QFETCH(QList<QPoint>, deltas);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, steps);
    QFETCH(int, passed_through);
    WheelCounter target;
    QList<int> reported;
    CtrlWheelZoomFilter filter([&](int step, QPointF position) {
        reported.append(step);
        QCOMPARE(position, QPointF(10, 10));
    });
    target.installEventFilter(&filter);

    for (const QPoint& delta : deltas)
        send_wheel(&target, delta, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(reported, steps);
    QCOMPARE(target.wheels, passed_through);
}

void tst_Widgets::tinted_button_icon_is_white()
{
    QTemporaryDir folder;
    const QString svg = folder.filePath("square.svg");
    QFile file(svg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A dark square in the middle of a transparent drawing.
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
               R"(<rect x="6" y="6" width="12" height="12" fill="#203040"/></svg>)");
    file.close();

    TintedToolButton button(svg, "Outliner (ctrl+Q)");
    QCOMPARE(button.size(), QSize(40, 40));
    QCOMPARE(button.iconSize(), QSize(24, 24));
    QCOMPARE(button.toolTip(), QString("Outliner (ctrl+Q)"));
    QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!button.isCheckable());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
        const QImage image = button.icon().pixmap(QSize(24, 24), 1.0, mode).toImage();
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::white));
        QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
    }
    // A disabled button's icon is the same white shape, faded.
    const QColor disabled = button.icon().pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage().pixelColor(12, 12);
    QCOMPARE(disabled.rgb(), QColor(Qt::white).rgb());
    QVERIFY(disabled.alpha() > 0 && disabled.alpha() < 200);

    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&button, &enter);
    QVERIFY(button.hovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QVERIFY(!button.hovered());
    QCOMPARE(button.icon().pixmap(QSize(24, 24), 1.0).toImage().pixelColor(12, 12), QColor(Qt::white));
}

void tst_Widgets::tinted_button_without_svg_is_blank()
{
    TintedToolButton button("icons/no-such-icon.svg", "Missing");
    const QImage image = button.icon().pixmap(QSize(24, 24), 1.0).toImage();
    QCOMPARE(image.size(), QSize(24, 24));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y).alpha(), 0);
    }
}

// The Publisher's panel once changed "Ordered" to "Unordered" as the writer scrolled over it.
void tst_Widgets::values_take_the_wheel_only_with_the_focus()
{
    WheelFocusGuard guard;
    qApp->installEventFilter(&guard);
    QWidget panel;
    auto* combo = new QComboBox(&panel);
    combo->addItems({"Ordered", "Unordered", "None"});
    auto* spin = new QSpinBox(&panel);
    spin->move(0, 40);
    auto* other = new QSpinBox(&panel);
    other->move(0, 80);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);  // the wheel gives no focus either

    other->setFocus();
    QVERIFY(!send_wheel(combo, QPoint(0, -120), Qt::NoModifier));  // left for the panel to scroll
    QVERIFY(!send_wheel(spin, QPoint(0, 120), Qt::NoModifier));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(spin->value(), 0);

    combo->setFocus();
    send_wheel(combo, QPoint(0, -120), Qt::NoModifier);
    QCOMPARE(combo->currentIndex(), 1);
    spin->setFocus();
    send_wheel(spin, QPoint(0, 120), Qt::NoModifier);
    QCOMPARE(spin->value(), 1);
}

void tst_Widgets::tool_bar_boxes_stay_reachable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("overflowing");
    QTest::newRow("room for both") << 600 << false;
    QTest::newRow("too narrow for either") << 60 << true;
}

// A bar in a page lists what it has no room for in its ">>" menu, but once left Fixed Width out.
void tst_Widgets::tool_bar_boxes_stay_reachable()
{
    QFETCH(int, width);
    QFETCH(bool, overflowing);
    QWidget page;
    auto* bar = new QToolBar;
    (new QVBoxLayout(&page))->addWidget(bar);
    bar->addAction("Bold");  // a bar always keeps room for its first entry
    auto* choices = new QComboBox;
    choices->addItems({"Serif", "Sans", "Mono"});
    auto* check = new QCheckBox("Fixed Width");
    QAction* choice_entry = ToolBarWidgetEntry::add_choice_box(*bar, choices, "Font");
    QAction* check_entry = ToolBarWidgetEntry::add_check_box(*bar, check);
    page.resize(width, 60);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    QVERIFY(more && more->menu());
    QTRY_COMPARE(more->isVisible(), overflowing);
    QCOMPARE(more->isEnabled(), overflowing);
    QCOMPARE(choices->isVisible(), !overflowing);
    QCOMPARE(check->isVisible(), !overflowing);
    QCOMPARE(more->menu()->actions().contains(choice_entry), overflowing);
    QCOMPARE(more->menu()->actions().contains(check_entry), overflowing);
    QCOMPARE(choice_entry->text(), QString("Font"));
    QCOMPARE(check_entry->text(), QString("Fixed Width"));

    // The row checks the box, and the box checks the row.
    QSignalSpy toggled(check, &QCheckBox::toggled);
    check_entry->trigger();
    QVERIFY(check->isChecked());
    QCOMPARE(toggled.size(), 1);
    check->setChecked(false);
    QVERIFY(!check_entry->isChecked());

    // The sub-menu lists the choices as they are when it opens, the current one ticked, and a pick
    // there is the writer's pick in the box.
    choices->addItem("Script");
    choices->setCurrentIndex(1);
    QMenu* rows = choice_entry->menu();
    QVERIFY(rows);
    const auto listed = [rows] {
        emit rows->aboutToShow();
        QStringList texts;
        for (const QAction* row : rows->actions())
            texts << (row->isChecked() ? "[x] " : "") + row->text();
        return texts;
    };
    QCOMPARE(listed(), (QStringList{"Serif", "[x] Sans", "Mono", "Script"}));
    QSignalSpy picked(choices, &QComboBox::textActivated);
    rows->actions().at(3)->trigger();
    QCOMPARE(choices->currentText(), QString("Script"));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().toString(), QString("Script"));
    QCOMPARE(listed(), (QStringList{"Serif", "Sans", "Mono", "[x] Script"}));
}

TORVEL_TEST_MAIN(tst_Widgets)
#include "tst_widgets.moc"
