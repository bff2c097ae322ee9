// Objective: the designer's state survives export and import unchanged (items, contents, layers,
// layouts, current ids, mode), records the designer cannot build are left out while the rest
// loads, duplicate page names across layouts are made unique with the layouts following, spreads
// end with the size of their first page, and importing clears the undo history. Written a slice
// at a time, the state is the same, and an item deleted between slices is never touched.
#include "canvas_gestures.h"
#include "designer_window_fixture.h"

#include "designer/designer_state.h"
#include "designer/connection_line.h"
#include "designer/frame_item.h"
#include "designer/mind_map_items.h"
#include "designer/item_registry.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/polygon_item.h"
#include "designer/text_items.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Builds a record for a 40 by 30 rectangle in designer mode. Tests vary only the id and position,
// so a difference in outcome comes from those or from a key they change themselves.
ordered_json rect_record(const QString& id, double x, double y)
{
    return {{"type", "RectItem"}, {"id", id},           {"pos", {x, y}},
            {"zValue", 1.0},      {"mode", "designer"}, {"rect", {{"x", 0}, {"y", 0}, {"w", 40}, {"h", 30}}}};
}

// Builds a layout mode page at the origin. The two spread keys are written only when a partner is
// given, and the partner is named by record id, not by page name; for a pair, each record names
// the other.
ordered_json page_record(const QString& id, const QString& name, double width, double height,
                         const std::optional<QString>& partner = std::nullopt)
{
    ordered_json record = {{"type", "PageItem"},
                           {"id", id},
                           {"pos", {0, 0}},
                           {"zValue", 0.0},
                           {"mode", "layout"},
                           {"logical_width", width},
                           {"logical_height", height},
                           {"unit", "mm"},
                           {"dpi", 72},
                           {"name", name}};
    if (partner) {
        record["is_spread"] = true;
        record["paired_with_id"] = *partner;
    }
    return record;
}

// The id doubles as the layout's name. Pages are referred to by page name rather than record id,
// so a page renamed on import also needs its reference changed.
ordered_json layout(const QString& id, const QStringList& page_names)
{
    ordered_json refs = ordered_json::array();
    for (const QString& name : page_names)
        refs.push_back({{"type", "page"}, {"item_id", name}});
    return {{"id", id}, {"name", id}, {"items", refs}};
}

// Wraps the records in a complete state with one content and one layer, both current. The first
// layout becomes the current one, and with no layouts the current id is null.
ordered_json state_of(const ordered_json& items, const ordered_json& layouts = ordered_json::array())
{
    return {{"scene_rect", {0, 0, 4000, 2500}},
            {"items", items},
            {"mode", "designer"},
            {"content_manager",
             {{"contents",
               ordered_json::array({{{"id", "content_default"},
                                     {"name", "Default"},
                                     {"layers", ordered_json::array({{{"id", "layer_1"}, {"name", "Layer 1"}}})},
                                     {"items", ordered_json::array()}}})},
              {"current_content_id", "content_default"},
              {"current_layer_id", "layer_1"}}},
            {"layout_manager",
             {{"layouts", layouts}, {"current_layout_id", layouts.empty() ? ordered_json() : layouts[0]["id"]}}}};
}

}  // namespace

// These tests use two kinds of input. Some export a real design from one window, import it into a
// second and compare the two; others import small records put together by the helpers above, to
// reach cases such as an unknown type or clashing names. Part of an import runs later from the
// event loop, so tests that depend on it wait before they look at the result. The last two check
// that the export written in slices matches export_state.
class tst_DesignerState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    void export_import_export_is_stable();
    void items_built_ahead_import_alike_data();
    void items_built_ahead_import_alike();
    void import_restores_items_contents_and_layouts();
    void import_clears_the_undo_history();
    void unknown_type_is_skipped();
    void duplicate_page_names_across_layouts();
    void spread_takes_size_of_first_page();
    void groups_follow_their_children();
    void mind_map_links_come_back();
    void second_import_before_the_first_settles();
    void export_in_slices_equals_the_whole();
    void export_in_slices_starts_over_when_an_item_goes();
};

// A design with a shape, a polygon, a text, a page and a frame in two contents and two layouts.
void build_design(DesignerWindowFixture& f)
{
    DrawMainWindow& window = *f.window;
    f.add_rect(QPointF(100, 80))->set_fill_color(QColor(0x12, 0x34, 0x56));
    auto* polygon = new PolygonItem({QPointF(0, 0), QPointF(60, 0), QPointF(30, 50)});
    polygon->setPos(400, 300);
    f.scene().addItem(polygon);
    window.content_manager->add_managed_item(polygon);
    // The rectangle and polygon are already managed at this point, so they belong to the first
    // content, and the text managed next belongs to this one. The import test relies on that
    // split.
    window.content_manager->add_content(QStringLiteral("Cover"));
    auto* text = new TextItem(QStringLiteral("Title"));
    text->setPos(250, 40);
    f.scene().addItem(text);
    window.content_manager->add_managed_item(text);

    window.set_mode(LAYOUT_MODE);
    window.add_default_page();
    // Added after the default page and before the frame, so the page is listed in the first layout
    // and the frame in this one.
    window.layout_manager->add_layout(QStringLiteral("Second"));
    window.layout_manager->mark_layout_used();
    auto* frame = new FrameItem(QStringLiteral("body"));
    frame->setRect(0, 0, 300, 200);
    // The frame is constructed directly, so its mode is set by hand before the window is told
    // about it.
    frame->mode = LAYOUT_MODE;
    f.scene().addItem(frame);
    window.on_page_or_frame_created(frame);
    // The design ends in designer mode although it holds layout items, so an export has to carry
    // the items of both modes.
    window.set_mode(DESIGNER_MODE);
}

void tst_DesignerState::export_import_export_is_stable()
{
    DesignerWindowFixture first;
    build_design(first);
    const ordered_json exported = first.window->export_state();
    // The rectangle, polygon, text, page and frame; an empty or partial export would otherwise
    // compare equal to itself after the round trip.
    QCOMPARE(exported["items"].size(), 5u);

    DesignerWindowFixture second;
    second.window->import_state(exported);
    QTest::qWait(150);  // the deferred rebuild and label refresh
    const ordered_json again = second.window->export_state();
    // Comparing the dumped text makes the order of keys and items count, since ordered_json keeps
    // insertion order.
    QCOMPARE(QString::fromStdString(again.dump(1)), QString::fromStdString(exported.dump(1)));
}

void tst_DesignerState::import_restores_items_contents_and_layouts()
{
    DesignerWindowFixture first;
    build_design(first);
    const ordered_json exported = first.window->export_state();

    DesignerWindowFixture second;
    second.window->import_state(exported);
    DrawMainWindow& window = *second.window;
    QCOMPARE(window.content_manager->contents.size(), 2);
    QCOMPARE(window.content_manager->contents[1].name, first.window->content_manager->contents[1].name);
    QCOMPARE(window.content_manager->current_content_id, first.window->content_manager->current_content_id);
    QCOMPARE(window.layout_manager->layouts.size(), 2);
    QCOMPARE(window.layout_manager->current_layout_id, first.window->layout_manager->current_layout_id);
    QCOMPARE(window.layout_manager->layouts[0].items.size(), 1);
    QCOMPARE(window.layout_manager->layouts[1].items[0].item_id, QStringLiteral("body"));

    const QList<RectItem*> rects = gestures::items_of<RectItem>(second.scene());
    // Matches on type() instead of taking the first entry, so an item of a derived class in the
    // list is not mistaken for the plain rectangle.
    const auto shape =
        std::find_if(rects.cbegin(), rects.cend(), [](const RectItem* rect) { return rect->type() == RECT_ITEM_TYPE; });
    QVERIFY(shape != rects.cend());
    QCOMPARE((*shape)->pos(), QPointF(100, 80));
    QCOMPARE((*shape)->fill_color, QColor(0x12, 0x34, 0x56));
    QCOMPARE(content_tag(**shape)->content_id, QStringLiteral("content_default"));
    const QList<TextItem*> texts = gestures::items_of<TextItem>(second.scene());
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0]->toPlainText(), QStringLiteral("Title"));
    // The text was added under the second content, so finding it in the default one would mean the
    // import lost its tag.
    QVERIFY(content_tag(*texts[0])->content_id != QStringLiteral("content_default"));
    const QList<PageItem*> pages = gestures::items_of<PageItem>(second.scene());
    QCOMPARE(pages.size(), 1);
    QVERIFY(window.layout_manager->managed_items.contains(pages[0]->id));
    QCOMPARE(pages[0]->mode, LAYOUT_MODE);
}

void tst_DesignerState::import_clears_the_undo_history()
{
    DesignerWindowFixture f;
    f.window->add_default_page();
    // Shows that there is an entry to clear; without it, the zero after the import would prove
    // nothing.
    QCOMPARE(f.undo_stack.count(), 1);
    f.window->import_state(state_of(ordered_json::array({rect_record("a", 0, 0)})));
    QCOMPARE(f.undo_stack.count(), 0);
    QCOMPARE(gestures::items_of<RectItem>(f.scene()).size(), 1);
    QVERIFY(f.window->add_default_page_called);
}

void tst_DesignerState::items_built_ahead_import_alike_data()
{
    QTest::addColumn<int>("slices");  // the slices built before the import; 0 for all of them
    QTest::newRow("every item built ahead") << 0;
    QTest::newRow("import before the building finished") << 2;
}

void tst_DesignerState::items_built_ahead_import_alike()
{
    QFETCH(int, slices);
    DesignerWindowFixture first;
    build_design(first);
    const auto exported = std::make_shared<const ordered_json>(first.window->export_state());

    PrebuiltItems prebuilt(exported);
    // Counts calls to build_for, starting at 1 because the call that ends the loop is not counted
    // in its body. With five records and slices 0, four calls return true and the fifth, which
    // builds the last record, returns false, so built is 5. With slices 2, the second call still
    // returns true, but built is already 2 and the loop stops with three records unbuilt.
    int built = 1;
    // A budget of nothing builds one record a slice.
    while (prebuilt.build_for(0) && built != slices)
        ++built;
    QCOMPARE(built, slices == 0 ? int(json_array(*exported, "items").size()) : slices);
    DesignerWindowFixture second;
    // The state comes from prebuilt itself, so the records being imported are the same ones its
    // items were built from.
    second.window->import_state(prebuilt.state(), &prebuilt);
    // The import placed the items built ahead rather than building its own.
    QVERIFY(!prebuilt.take(0));
    QTest::qWait(150);  // the deferred rebuild and label refresh
    QCOMPARE(QString::fromStdString(second.window->export_state().dump(1)), QString::fromStdString(exported->dump(1)));
}

void tst_DesignerState::unknown_type_is_skipped()
{
    DesignerWindowFixture f;
    // A valid rectangle record apart from its type, so nothing but the type can be the reason it
    // is left out.
    ordered_json unknown = rect_record("b", 50, 50);
    unknown["type"] = "Teapot";
    // The unknown record stands between two good ones, so finding "c" afterwards shows that
    // loading carries on past it.
    f.window->import_state(
        state_of(ordered_json::array({rect_record("a", 10, 10), unknown, rect_record("c", 90, 90)})));
    const ordered_json exported = f.window->export_state();
    QStringList ids;
    for (const ordered_json& record : exported["items"])
        ids.append(QString::fromStdString(record["id"].get<std::string>()));
    ids.sort();
    QCOMPARE(ids, QStringList({"a", "c"}));
}

void tst_DesignerState::duplicate_page_names_across_layouts()
{
    DesignerWindowFixture f;
    f.window->import_state(
        state_of(ordered_json::array({page_record("p1", "page1", 210, 297), page_record("p2", "page1", 148, 210)}),
                 ordered_json::array({layout("first", {"page1"}), layout("second", {"page1"})})));
    QStringList names;
    for (const PageItem* page : gestures::items_of<PageItem>(f.scene()))
        names.append(page->name);
    names.sort();
    // Only the set of names is checked, not which of the two pages was renamed.
    QCOMPARE(names, QStringList({"page1", "page1 (2)"}));
    const QList<LayoutRecord>& layouts = f.window->layout_manager->layouts;
    QCOMPARE(layouts[0].items.size(), 1);
    // Both layouts asked for "page1". After the import the first refers to the renamed page, and
    // the second has no items left.
    QCOMPARE(layouts[0].items[0].item_id, QStringLiteral("page1 (2)"));
    QVERIFY(layouts[1].items.isEmpty());
}

void tst_DesignerState::spread_takes_size_of_first_page()
{
    DesignerWindowFixture f;
    // The records name each other as partners but differ in size, 200 by 280 against 150 by 210.
    // Both pages must come out as 200 by 280, so the second one is resized.
    f.window->import_state(
        state_of(ordered_json::array({page_record("left", "page1", 200, 280, QStringLiteral("right")),
                                      page_record("right", "page2", 150, 210, QStringLiteral("left"))}),
                 ordered_json::array({layout("first", {"page1", "page2"})})));
    const QList<PageItem*> pages = gestures::items_of<PageItem>(f.scene());
    QCOMPARE(pages.size(), 2);
    for (const PageItem* page : pages) {
        QVERIFY(page->is_spread);
        QVERIFY(page->spread_partner());
        QCOMPARE(page->logical_width, 200.0);
        QCOMPARE(page->logical_height, 280.0);
        // The saved partner id is cleared by now, and the pairing is reached through
        // spread_partner() instead.
        QVERIFY(!page->paired_with_id);
    }
}

void tst_DesignerState::groups_follow_their_children()
{
    DesignerWindowFixture f;
    // The group has its own position, 100, 100, away from both children, so any shift it caused
    // would show up in their exported positions.
    ordered_json group = {{"type", "CustomGroup"}, {"id", "g"},          {"pos", {100, 100}},
                          {"zValue", 3.0},         {"mode", "designer"}, {"child_ids", {"a", "c"}}};
    f.window->import_state(state_of(ordered_json::array({rect_record("a", 10, 10), rect_record("c", 50, 20), group})));
    const ordered_json items = f.window->export_state()["items"];
    QHash<QString, int> index_of;
    for (int i = 0; i < int(items.size()); ++i)
        index_of.insert(QString::fromStdString(items[i]["id"].get<std::string>()), i);
    // The fallback of -1 makes a group missing from the export fail the next check instead of
    // passing as index 0.
    const int group_index = index_of.value(QStringLiteral("g"), -1);
    QVERIFY(group_index >= 0);
    // Children must come before their group in the exported list.
    QVERIFY(index_of.value("a") < group_index);
    QVERIFY(index_of.value("c") < group_index);
    QCOMPARE(items[group_index]["child_ids"], ordered_json({"a", "c"}));
    // The child keeps the position from its record, 10, 10, and is not offset by the group's 100,
    // 100.
    QCOMPARE(items[index_of.value("a")]["pos"], ordered_json({10.0, 10.0}));
}

void tst_DesignerState::mind_map_links_come_back()
{
    DesignerWindowFixture first;
    auto* root = new MindMapNode(QStringLiteral("Root"));
    first.scene().addItem(root);
    first.window->content_manager->add_managed_item(root);
    MindMapNode* child = root->add_child(QStringLiteral("Leaf"));
    first.window->content_manager->add_managed_item(child);
    // add_child makes the connector along with the node; without one in the export, the checks on
    // the loaded line would have nothing to restore.
    QVERIFY(child->connection);
    const ordered_json exported = first.window->export_state();

    DesignerWindowFixture second;
    second.window->import_state(exported);
    QTest::qWait(10);  // the connectors are joined once every item stands
    const QList<MindMapNode*> nodes = gestures::items_of<MindMapNode>(second.scene());
    QCOMPARE(nodes.size(), 2);
    // The order in which the scene returns the nodes is not relied on: the node that has a parent
    // is the leaf, and the other is the root.
    MindMapNode* loaded_root = nodes[0]->parent_node ? nodes[1] : nodes[0];
    MindMapNode* loaded_child = nodes[0]->parent_node ? nodes[0] : nodes[1];
    QCOMPARE(loaded_child->parent_node, loaded_root);
    // The link is checked from both ends, since parent_node and children are separate fields that
    // could disagree.
    QCOMPARE(loaded_root->children, QList<MindMapNode*>{loaded_child});
    const QList<ConnectionLine*> lines = gestures::items_of<ConnectionLine>(second.scene());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(loaded_child->connection, lines[0]);
    QVERIFY(lines[0]->joined());
    QVERIFY(lines[0]->isVisible());
    // The connector has to be managed as well as drawn, just like the nodes it joins.
    QVERIFY(second.window->content_manager->managed_items.contains(lines[0]->id));
}

void tst_DesignerState::second_import_before_the_first_settles()
{
    // The first import's items are gone when its deferred connector step would run.
    DesignerWindowFixture first;
    auto* root = new MindMapNode(QStringLiteral("Root"));
    first.scene().addItem(root);
    first.window->content_manager->add_managed_item(root);
    root->add_child(QStringLiteral("Leaf"));
    const ordered_json with_map = first.window->export_state();

    DesignerWindowFixture second;
    second.window->import_state(with_map);
    // No event loop runs between the two imports, so the first one's deferred step is still
    // pending when its items are replaced. The wait below then gives the pending steps a chance to
    // run.
    second.window->import_state(with_map);
    QTest::qWait(10);
    const QList<ConnectionLine*> lines = gestures::items_of<ConnectionLine>(second.scene());
    // One line, not two, shows that the second import replaced the first map rather than adding to
    // it.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0]->joined());
}

void tst_DesignerState::export_in_slices_equals_the_whole()
{
    DesignerWindowFixture f;
    build_design(f);
    const std::unique_ptr<StateExport> sliced = f.window->start_state_export();
    // Starts at 1 to count the final call, which returns false and so never reaches the loop body.
    // Six calls return true, five for items and one for the managers, which makes seven in all.
    int calls = 1;
    while (sliced->write_for(0))  // one item per call
        ++calls;
    QCOMPARE(calls, 5 + 1 + 1);  // the items, the managers, and the call that finds all done
    QCOMPARE(sliced->take_state(), f.window->export_state());
}

void tst_DesignerState::export_in_slices_starts_over_when_an_item_goes()
{
    DesignerWindowFixture f;
    build_design(f);
    const std::unique_ptr<StateExport> sliced = f.window->start_state_export();
    // Five calls write all five items but leave the managers, so the export is unfinished and the
    // polygon's record is already written when the polygon is deleted.
    for (int written = 0; written < 5; ++written)
        QVERIFY(sliced->write_for(0));
    const QList<PolygonItem*> polygons = gestures::items_of<PolygonItem>(f.scene());
    QCOMPARE(polygons.size(), 1);
    // removeItem hands ownership back to the caller, so the delete that follows is the test's job.
    f.scene().removeItem(polygons.first());
    delete polygons.first();

    // Called without finishing the slices, this must still return a complete state. It holds four
    // items because the polygon's record is dropped, and it equals a fresh export of what remains.
    const ordered_json state = sliced->take_state();
    QCOMPARE(state["items"].size(), 4u);
    QCOMPARE(state, f.window->export_state());
}

TORVEL_TEST_MAIN(tst_DesignerState)
#include "tst_designer_state.moc"
