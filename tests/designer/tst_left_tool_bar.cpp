// Objective: the tool palette shows the buttons of each mode, asks for the tool of a clicked
// button after the layer check, marks the current tool, offers the shapes of its menu, links and
// unlinks the selected items to the outliner's object with its messages when something is
// missing, locks a mixed selection whole, and tints its icons in the palette's green.
#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/left_tool_bar.h"
#include "designer/shape_items.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Stands in for the designer's group: the palette knows a group only by its item type.
class GroupStandIn : public QGraphicsItemGroup {
public:
    int type() const override { return CUSTOM_GROUP_TYPE; }
};

// Adds one more selected rectangle to the scene. Earlier ones stay selected because setSelected
// leaves other items alone, so two calls give a selection of two. The scene owns the item after
// addItem, and the returned pointer is valid as long as the scene lives. Without a link argument
// link_id stays empty, which means unlinked.
RectItem* selected_rect(QGraphicsScene& scene, bool locked = false, std::optional<QString> link = std::nullopt)
{
    auto* item = new RectItem(QRectF(0, 0, 20, 20));
    // Must come before setSelected: Qt ignores a selection request on an item that is not
    // selectable, and the test would then run with an empty selection.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->locked = locked;
    item->link_id = std::move(link);
    scene.addItem(item);
    item->setSelected(true);
    return item;
}

// Searches depth first in menu order and returns the first exact match, or null when there is
// none. An entry that opens a submenu is compared by its own text before its children are
// searched, so nested shapes are found without knowing which submenu holds them. The text must
// match to the character, including the single ellipsis character of the custom entries.
QAction* find_entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        // menu() is null for a plain entry, so this check ends the recursion.
        if (action->menu())
            if (QAction* found = find_entry(action->menu(), text))
                return found;
    }
    return nullptr;
}

}  // namespace

// Tests that need a palette build their own on the stack, so tool, marks and callbacks start
// afresh. The scripted prompts are shared by the whole run, which is why a test that counts
// messages clears the shown list first.
class tst_LeftToolBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void buttons_of_each_mode_data();
    void buttons_of_each_mode();
    void click_asks_for_tool_after_layer_check_data();
    void click_asks_for_tool_after_layer_check();
    void tool_changes_mark_one_button();
    void shapes_menu_entries_data();
    void shapes_menu_entries();
    void custom_counts_asked_data();
    void custom_counts_asked();
    void link_messages_data();
    void link_messages();
    void link_toggles_links();
    void group_child_link_lights_toggle();
    void lock_mixed_selection_locks_all();
    void lock_without_targets_goes_off();
    void icons_are_tinted_green();

private:
    // Set once in initTestCase and used by the later tests. Its shown list and its queue of
    // answers carry over from one test to the next unless a test empties them.
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_LeftToolBar::initTestCase()
{
    // Qt Test runs this slot once before the first test, so the staged folder and the scripted
    // prompts are in place before a palette is built.
    use_staged_program_folder();
    prompts_ = &ScriptedPrompts::install();
}

void tst_LeftToolBar::buttons_of_each_mode_data()
{
    // modes is the series of update_for_mode calls made on one palette; visible is the list of
    // labels expected afterwards, in bar order, because the lists are compared element by element.
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QStringList>("visible");
    const QStringList designer{"Select",       "Draw",  "Shapes",     "Polygon", "Node Editor", "Text", "List",
                               "Dynamic Text", "Image", "Eyedropper", "Zoom",    "Snap",        "Link", "Lock"};
    const QStringList layout{"Select", "Frame", "Zoom", "Page", "Spread", "Snap", "Lock"};
    // The empty mode list means update_for_mode is not called. The bar then shows 13 buttons: the
    // designer's 14 without Link, which appears with the first switch to the designer mode.
    QTest::newRow("new palette") << QStringList{}
                                 << QStringList{"Select", "Draw", "Shapes",       "Polygon", "Node Editor",
                                                "Text",   "List", "Dynamic Text", "Image",   "Eyedropper",
                                                "Zoom",   "Snap", "Lock"};
    QTest::newRow("designer") << QStringList{"designer"} << designer;
    QTest::newRow("layout") << QStringList{"layout"} << layout;
    // Coming back from layout must hide Frame, Page and Spread again as well as bring back the
    // drawing tools, so the expected list is the same as for a direct switch.
    QTest::newRow("layout and back") << QStringList{"layout", "designer"} << designer;
    QTest::newRow("back to layout") << QStringList{"layout", "designer", "layout"} << layout;
}

void tst_LeftToolBar::buttons_of_each_mode()
{
    QFETCH(QStringList, modes);
    QFETCH(QStringList, visible);
    LeftToolBar palette;
    for (const QString& mode : modes)
        palette.update_for_mode(mode);
    QCOMPARE(palette.visible_labels(), visible);
    // The width is checked in every row, so a change of buttons may not widen or narrow the bar.
    QCOMPARE(palette.width(), LeftToolBar::BAR_WIDTH);
}

void tst_LeftToolBar::click_asks_for_tool_after_layer_check_data()
{
    // label finds the button, tool_class is the string the signal must carry, and checks_layer
    // tells whether the layer callback runs before it. Of these rows Select, Draw and Dynamic Text
    // check the layer; the other five ask for their tool directly.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tool_class");
    QTest::addColumn<bool>("checks_layer");
    QTest::newRow("Select") << "Select"
                            << "SelectTool" << true;
    QTest::newRow("Draw") << "Draw"
                          << "DrawTool" << true;
    QTest::newRow("Dynamic Text") << "Dynamic Text"
                                  << "DynamicTextTool" << true;
    QTest::newRow("Node Editor") << "Node Editor"
                                 << "NodeEditorTool" << false;
    QTest::newRow("Eyedropper") << "Eyedropper"
                                << "EyedropperTool" << false;
    QTest::newRow("Zoom") << "Zoom"
                          << "ZoomTool" << false;
    QTest::newRow("Frame") << "Frame"
                           << "FrameTool" << false;
    QTest::newRow("Page") << "Page"
                          << "PageTool" << false;
}

void tst_LeftToolBar::click_asks_for_tool_after_layer_check()
{
    QFETCH(QString, label);
    QFETCH(QString, tool_class);
    QFETCH(bool, checks_layer);
    LeftToolBar palette;
    // The rows name tools of both modes, Frame and Page from the layout and Draw from the
    // designer, so the palette passes through both before the click.
    palette.update_for_mode("layout");
    palette.update_for_mode("designer");
    // The callback and the signal write into the same list, so comparing it proves their order and
    // not just that both happened. A signal sent before the layer check would give the two entries
    // reversed.
    QStringList order;
    palette.set_layer_check([&] { order.append("layer check"); });
    connect(&palette, &LeftToolBar::tool_requested, this, [&](const QString& tool) { order.append(tool); });
    palette.tool_action(label)->trigger();
    // Draw must leave "layer check", "DrawTool"; Zoom must leave "ZoomTool" alone. An extra signal
    // would lengthen the list and fail too.
    QCOMPARE(order, checks_layer ? QStringList({"layer check", tool_class}) : QStringList{tool_class});
    // The palette remembers the button's label, not the class name it sends: after a click on
    // Dynamic Text the current tool is "Dynamic Text" while the signal says "DynamicTextTool".
    QCOMPARE(palette.current_tool(), label);
    QVERIFY(palette.tool_action(label)->isChecked());
}

void tst_LeftToolBar::tool_changes_mark_one_button()
{
    LeftToolBar palette;
    // A palette starts with Select marked, before any click or mode change.
    QVERIFY(palette.tool_action("Select")->isChecked());
    palette.update_for_mode("layout");
    palette.tool_action("Snap")->trigger();
    // setChecked sets the mark without emitting triggered, so the click signal that carries out a
    // lock is not sent and only the mark itself is under test.
    palette.tool_action("Lock")->setChecked(true);
    palette.tool_action("Frame")->trigger();
    QVERIFY(palette.tool_action("Frame")->isChecked());
    // The canvas returns to the Select tool once the frame is drawn.
    palette.update_current_tool("Select");
    QVERIFY(palette.tool_action("Select")->isChecked());
    QVERIFY(!palette.tool_action("Frame")->isChecked());
    // Lock and Snap are both toggles, yet a tool change treats them differently: Lock loses its
    // mark, Snap keeps it. Code that clears the marks must keep this exception.
    QVERIFY(!palette.tool_action("Lock")->isChecked());
    QVERIFY(palette.tool_action("Snap")->isChecked());
    // A tool without a button (a shapes tool) leaves none marked but Snap.
    palette.update_current_tool("ShapesTool");
    // The label is passed as the failure message, since the line number would be the same for all
    // four buttons.
    for (const char* label : {"Select", "Frame", "Zoom", "Shapes"})
        QVERIFY2(!palette.tool_action(label)->isChecked(), label);
}

void tst_LeftToolBar::shapes_menu_entries_data()
{
    // shape_type is the string the signal carries. It cannot be derived from the menu text by
    // lower-casing: "Lightning Bolt" must arrive as "lightning".
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shape_type");
    QTest::newRow("Rect") << "Rect"
                          << "rect";
    QTest::newRow("Circle") << "Circle"
                            << "circle";
    QTest::newRow("Nonagon") << "Nonagon"
                             << "nonagon";
    QTest::newRow("Lightning Bolt") << "Lightning Bolt"
                                    << "lightning";
    QTest::newRow("Heart") << "Heart"
                           << "heart";
}

void tst_LeftToolBar::shapes_menu_entries()
{
    QFETCH(QString, entry);
    QFETCH(QString, shape_type);
    LeftToolBar palette;
    bool layer_checked = false;
    palette.set_layer_check([&] { layer_checked = true; });
    // The spy records from its creation on, so it has to exist before the entry is triggered.
    QSignalSpy spy(&palette, &LeftToolBar::shape_tool_requested);
    QAction* action = find_entry(palette.shapes_menu(), entry);
    // Stops the test here when the menu lacks the entry; the next line would use a null pointer.
    QVERIFY(action);
    action->trigger();
    QCOMPARE(spy.count(), 1);
    // The second argument is the count. Shapes that ask for no number send 0, while the custom
    // entries send the number answered, as in custom_counts_asked.
    QCOMPARE(spy.last(), QVariantList({shape_type, 0}));
    // Unlike the Draw or Select button, choosing a shape does not run the layer callback.
    QVERIFY(!layer_checked);
}

void tst_LeftToolBar::custom_counts_asked_data()
{
    QTest::addColumn<QString>("entry");
    // An empty optional stands for a cancelled prompt, so the answer has to be optional rather
    // than a plain number.
    QTest::addColumn<std::optional<int>>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QVariantList>("requested");  // empty: nothing
    // The expected text joins the prompt's label and its numbers with a line break. The range
    // 3..40 in the second line must agree with the one written out in the label.
    QTest::newRow("polygon") << QStringLiteral("Custom Polygon\u2026") << std::optional(12) << "Custom Polygon"
                             << QStringLiteral("Number of sides (3\u201340):\n6 in 3..40")
                             << QVariantList({"custom_ngon", 12});
    QTest::newRow("star") << QStringLiteral("Custom Star\u2026") << std::optional(7) << "Custom Star"
                          << QStringLiteral("Number of points (3\u201340):\n5 in 3..40")
                          << QVariantList({"custom_star", 7});
    QTest::newRow("cancelled") << QStringLiteral("Custom Star\u2026") << std::optional<int>() << "Custom Star"
                               << QStringLiteral("Number of points (3\u201340):\n5 in 3..40") << QVariantList();
}

void tst_LeftToolBar::custom_counts_asked()
{
    QFETCH(QString, entry);
    QFETCH(std::optional<int>, answer);
    QFETCH(QString, title);
    QFETCH(QString, asked);
    QFETCH(QVariantList, requested);
    // shown still holds the prompts of earlier rows; without clearing it the count of 1 below
    // would fail from the second row on.
    prompts_->shown.clear();
    // The answer must be queued before the entry is triggered, because the prompt takes it while
    // trigger() is still running.
    prompts_->numbers.enqueue(answer);
    LeftToolBar palette;
    QSignalSpy spy(&palette, &LeftToolBar::shape_tool_requested);
    find_entry(palette.shapes_menu(), entry)->trigger();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.last().title, title);
    QCOMPARE(prompts_->shown.last().text, asked);
    // An empty row expects no signal and any other row exactly one: the answer 12 gives one signal
    // with "custom_ngon" and 12, a cancelled prompt gives none.
    QCOMPARE(spy.count(), requested.isEmpty() ? 0 : 1);
    // last() on an empty spy has no element to return, so the cancelled row must skip it.
    if (!requested.isEmpty())
        QCOMPARE(spy.last(), requested);
}

void tst_LeftToolBar::link_messages_data()
{
    // Three states matter here: an empty optional is nothing chosen in the outliner, an optional
    // holding an empty string is a chosen object without an id, and any other string is the id to
    // link to.
    QTest::addColumn<std::optional<QString>>("outline_object");
    QTest::addColumn<bool>("with_selection");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The first two rows have an item selected in the designer, so the outliner's state alone is
    // to blame for the message. The last row turns that round: a valid id and no item.
    QTest::newRow("nothing chosen in the outliner") << std::optional<QString>() << true << "information"
                                                    << "No Outliner Selection"
                                                    << "Please select a Book, Act, Chapter, or Scene in the Outliner.";
    QTest::newRow("outline object without id") << std::optional<QString>(QString()) << true << "warning"
                                               << "Invalid Item"
                                               << "Selected outliner item has no ID.";
    QTest::newRow("nothing selected in the designer") << std::optional<QString>("scene-1") << false << "information"
                                                      << "No Designer Selection"
                                                      << "Please select one or more objects in the Designer.";
}

void tst_LeftToolBar::link_messages()
{
    QFETCH(std::optional<QString>, outline_object);
    QFETCH(bool, with_selection);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    prompts_->shown.clear();
    QGraphicsScene scene;
    // Null in the row without a selection; the last check of the test depends on that.
    RectItem* item = with_selection ? selected_rect(scene) : nullptr;
    LeftToolBar palette;
    palette.set_scene(&scene);
    palette.set_outliner_selection([&] { return outline_object; });
    palette.update_for_mode("designer");
    palette.tool_action("Link")->trigger();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.last().kind, kind);
    QCOMPARE(prompts_->shown.last().title, title);
    QCOMPARE(prompts_->shown.last().text, text);
    // trigger() flips a checkable action before its handler runs, so the button is marked when the
    // message appears. The handler has to take the mark off again when nothing was linked.
    QVERIFY(!palette.tool_action("Link")->isChecked());
    if (item)
        QVERIFY(!item->link_id);
}

void tst_LeftToolBar::link_toggles_links()
{
    prompts_->shown.clear();
    QGraphicsScene scene;
    // One item without a link and one already linked make a mixed selection, for which a click
    // must link rather than unlink.
    RectItem* a = selected_rect(scene);
    RectItem* b = selected_rect(scene, false, "scene-1");
    LeftToolBar palette;
    palette.set_scene(&scene);
    int visibility_passes = 0;
    palette.set_visibility_pass([&] { ++visibility_passes; });
    palette.update_for_mode("designer");
    QAction* link = palette.tool_action("Link");
    // Without the window's outliner nothing is linked.
    link->trigger();
    // This click leaves no trace: no link, no visibility pass and no message, as the counts at the
    // end of the test confirm.
    QVERIFY(!a->link_id);
    palette.set_outliner_selection([] { return std::optional<QString>("scene-1"); });
    palette.update_current_tool("Select");  // a tool change unmarks the toggle
    link->trigger();
    QCOMPARE(a->link_id, std::optional<QString>("scene-1"));
    QCOMPARE(b->link_id, std::optional<QString>("scene-1"));
    QVERIFY(link->isChecked());
    // All linked to that object already: the next click, from on or from off, unlinks them.
    palette.update_current_tool("Select");
    // The button goes from unmarked to marked with this click, yet the items are unlinked. The
    // direction is decided by the links the items hold and not by the state of the button.
    link->trigger();
    QVERIFY(!a->link_id && !b->link_id);
    QVERIFY(!link->isChecked());
    // One pass for linking and one for unlinking. A pass runs per click and not per item, or the
    // two items would have made it 4.
    QCOMPARE(visibility_passes, 2);
    QVERIFY(prompts_->shown.isEmpty());
}

void tst_LeftToolBar::group_child_link_lights_toggle()
{
    QGraphicsScene scene;
    auto* group = new GroupStandIn;
    group->setFlag(QGraphicsItem::ItemIsSelectable);
    // The two children are not selected themselves; they reach the palette through the selected
    // group. Only one of them gets a link.
    auto* plain = new RectItem(QRectF(0, 0, 5, 5));
    auto* linked = new RectItem(QRectF(10, 0, 5, 5));
    linked->link_id = QStringLiteral("chapter-3");
    group->addToGroup(plain);
    group->addToGroup(linked);
    scene.addItem(group);
    group->setSelected(true);
    LeftToolBar palette;
    palette.update_link_button_state();  // no scene: off
    QVERIFY(!palette.tool_action("Link")->isChecked());
    palette.set_scene(&scene);
    palette.update_link_button_state();
    // One linked child among two is enough to light the button.
    QVERIFY(palette.tool_action("Link")->isChecked());
    // The targets are the two children; the group itself is not counted, otherwise there would be
    // 3.
    QCOMPARE(palette_targets(scene).size(), 2);
    // The palette is not told about this change, so the button follows only after the state is
    // updated by hand.
    linked->link_id.reset();
    palette.update_link_button_state();
    QVERIFY(!palette.tool_action("Link")->isChecked());
}

void tst_LeftToolBar::lock_mixed_selection_locks_all()
{
    QGraphicsScene scene;
    RectItem* a = selected_rect(scene, true);
    RectItem* b = selected_rect(scene, false);
    RectItem* c = selected_rect(scene, false);
    LeftToolBar palette;
    palette.set_scene(&scene);
    // Created before the first update so that the final count also shows that updating the
    // button's state emits nothing.
    QSignalSpy grips(&palette, &LeftToolBar::locks_changed);
    palette.update_lock_button_state();
    QAction* lock = palette.tool_action("Lock");
    QVERIFY(lock->isChecked());  // some are locked
    // The click turns the mark from on to off, but one locked item among three means the rest are
    // locked too. The items decide, and the mark is then put back on.
    lock->trigger();
    QVERIFY(a->locked && b->locked && c->locked);
    QVERIFY(lock->isChecked());
    // Now all three are locked, the one case in which the click unlocks.
    lock->trigger();
    QVERIFY(!a->locked && !b->locked && !c->locked);
    QVERIFY(!lock->isChecked());
    // One signal per click, not one per changed item: the first click changes two items and the
    // second three.
    QCOMPARE(grips.count(), 2);
}

void tst_LeftToolBar::lock_without_targets_goes_off()
{
    QGraphicsScene scene;
    // A plain Qt rectangle is not a design item, so the palette finds no target in it although the
    // scene reports a selection.
    scene.addRect(0, 0, 5, 5)->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.items().first()->setSelected(true);  // selected, but no design item
    LeftToolBar palette;
    QAction* lock = palette.tool_action("Lock");
    lock->trigger();  // no scene at all
    // The click had marked the button by itself; with nothing to lock the handler must unmark it.
    QVERIFY(!lock->isChecked());
    palette.set_scene(&scene);
    lock->trigger();
    QVERIFY(!lock->isChecked());
}

void tst_LeftToolBar::icons_are_tinted_green()
{
    const QIcon icon = load_icon_white("lock.svg", 32);
    QVERIFY(!icon.isNull());
    // ARGB32 stores colours not multiplied by alpha, so the pixel values can be compared with the
    // tint directly.
    const QImage image = icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    bool green = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Half-transparent pixels at the edges are skipped, because converting them can round
            // their colour slightly away from the exact green.
            if (pixel.alpha() == 255) {
                QCOMPARE(pixel, QColor(64, 115, 103));
                green = true;
            }
        }
    // Without this flag an empty or fully transparent image would pass, since the loop would
    // compare nothing.
    QVERIFY(green);
    QVERIFY(load_icon_white("no-such-icon.svg").isNull());
    // Names the icon files besides lock.svg, so a file that is absent or does not render is
    // reported by its name.
    for (const char* file :
         {"select.svg", "draw.svg", "shapes.svg", "poly.svg", "node.svg", "text.svg", "list.svg", "dynamic.svg",
          "image.svg", "eye.svg", "zoom.svg", "spread.svg", "page.svg", "frame.svg", "snap.svg", "link.svg"})
        QVERIFY2(!load_icon_white(file).isNull(), file);
}

// The class with Q_OBJECT lives in this source file, so the generated moc code has to be included
// below, after the class is defined.
TORVEL_TEST_MAIN(tst_LeftToolBar)
#include "tst_left_tool_bar.moc"
