// Objective: the object bar copies, cuts, pastes and duplicates through the designer's own
// clipboard (pastes independent of each other and of their sources, Paste in Place exact, mind-map
// links rebuilt only between nodes copied together), keeps the stacking rules of each mode,
// groups and ungroups without moving anything, answers empty or unfit selections with its
// messages, and never cuts, slices or glues a locked item.
#include "designer_window_fixture.h"

#include "designer/connection_line.h"
#include "designer/custom_group.h"
#include "designer/mind_map_items.h"
#include "designer/object_manager.h"
#include "designer/polygon_item.h"
#include "designer/text_items.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

namespace {

// The ten labels in the order of the bar. This is what the layout mode shows, and the end of the
// full list in the designer mode.
const QStringList ORDER_AND_ALIGN{QStringLiteral("To Front"),          QStringLiteral("To Back"),
                                  QStringLiteral("Forward"),           QStringLiteral("Backward"),
                                  QStringLiteral("Align Left"),        QStringLiteral("Align Right"),
                                  QStringLiteral("Align Top"),         QStringLiteral("Align Bottom"),
                                  QStringLiteral("Center Horizontal"), QStringLiteral("Center Vertical")};

// The corners run from (0, 0) to (side, side) in the item's own coordinates, so pos is the top
// left corner in the scene. A side of 100 at (100, 100) covers 100 to 200 both ways.
PolygonItem* add_square(DesignerWindowFixture& f, const QPointF& pos, double side = 100)
{
    auto* polygon = new PolygonItem({QPointF(0, 0), QPointF(side, 0), QPointF(side, side), QPointF(0, side)});
    polygon->setPos(pos);
    f.scene().addItem(polygon);
    // Being in the scene is not enough: the item must also be entered in the current content,
    // where tests later look it up by id.
    f.window->content_manager->add_managed_item(polygon);
    return polygon;
}

void select(DesignerWindowFixture& f, const QList<QGraphicsItem*>& items)
{
    // setSelected adds to the selection, so the old one is dropped first. With an empty list this
    // leaves nothing selected.
    f.scene().clearSelection();
    for (QGraphicsItem* item : items)
        item->setSelected(true);
}

void trigger(DesignerWindowFixture& f, const QString& text)
{
    QAction* action = f.window->obj_manager->action(text);
    // A failed QVERIFY2 leaves this helper and not the calling test. It records the missing action
    // by its name and keeps the next line from using a null pointer.
    QVERIFY2(action, qPrintable(text));
    action->trigger();
}

// The design items standing in the scene at top level, by type.
QList<QGraphicsItem*> top_level(const DesignerWindowFixture& f, int type)
{
    QList<QGraphicsItem*> found;
    // Ascending order lists the lowest item first, so a result can be compared with a written
    // list. Children of groups and hidden items are left out, which lets the counts follow what
    // the user sees.
    for (QGraphicsItem* item : f.scene().items(Qt::AscendingOrder))
        if (!item->parentItem() && item->type() == type && item->isVisible())
            found.append(item);
    return found;
}

QPointF view_centre(const DesignerWindowFixture& f)
{
    return f.canvas().mapToScene(f.canvas().viewport()->rect().center());
}

QRectF scene_bounds(const QList<QGraphicsItem*>& items)
{
    // Starts as a null rectangle, which a union ignores, so the origin is not drawn into the
    // bounds. An empty list gives the null rectangle back.
    QRectF bounds;
    for (const QGraphicsItem* item : items)
        bounds |= item->sceneBoundingRect();
    return bounds;
}

// Mapping between view and scene leaves tiny rounding errors, so the two points may differ by less
// than a millionth in x and y together.
bool close_to(const QPointF& a, const QPointF& b) { return (a - b).manhattanLength() < 1e-6; }

// A mind map of a root and one child, as the add-child button makes it.
MindMapNode* root_with_child(DesignerWindowFixture& f)
{
    auto* root = new MindMapNode(QStringLiteral("Root"));
    root->setPos(300, 300);
    f.scene().addItem(root);
    f.window->content_manager->add_managed_item(root);
    // The button works for a single selected node, so the root has to be the whole selection.
    // After the click the new child is selected instead.
    select(f, {root});
    f.window->obj_manager->add_child_button()->click();
    return root;
}

}  // namespace

// Most of the tests build a DesignerWindowFixture, which gives them a window, scene, clipboard and
// undo stack of their own. They drive the object bar by the labels of its actions, as a user
// would.
class tst_ObjectManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    // Runs before each test and before each row of a table. messages() counts on starting with no
    // prompts shown, as it does not clear the list itself.
    void init() { prompts_ = &ScriptedPrompts::install(); }
    void bar_has_its_actions_and_icons();
    void layout_mode_shows_stacking_and_alignment_only();
    void narrow_bar_keeps_its_overflow_button_in_view();
    void three_pastes_are_independent();
    void paste_in_place_is_exact();
    void pasted_items_join_the_current_content();
    void duplicated_group_is_saved_beside_its_source();
    void mind_map_links_data();
    void mind_map_links();
    void stacking_data();
    void stacking();
    void messages_data();
    void messages();
    void slice_of_overlapping_squares_is_one_step();
    void locked_item_survives_data();
    void locked_item_survives();
    void group_and_ungroup_keep_the_look();
    void add_child_button_follows_selection();
    void shift_d_duplicates_on_canvas_but_types_in_text();

private:
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_ObjectManager::bar_has_its_actions_and_icons()
{
    DesignerWindowFixture f;
    ObjectManager& bar = *f.window->obj_manager;
    QStringList texts;
    // Separators and actions without a text, such as embedded widgets, are passed over, so what
    // remains is the labelled actions.
    for (QAction* action : bar.actions())
        if (!action->isSeparator() && !action->text().isEmpty())
            texts.append(action->text());
    const QStringList expected = QStringList{QStringLiteral("Copy"),      QStringLiteral("Cut"),
                                             QStringLiteral("Paste"),     QStringLiteral("Paste in Place"),
                                             QStringLiteral("Duplicate"), QStringLiteral("Slice"),
                                             QStringLiteral("Glue")}
                                 + ORDER_AND_ALIGN;
    // Order counts as well as presence: seven editing actions come first, followed by the ten for
    // stacking and alignment, 17 in all.
    QCOMPARE(texts, expected);
    for (const QString& text : expected)
        QVERIFY2(!bar.action(text)->icon().isNull(), qPrintable(text));  // every icon file is shipped and renders
    QCOMPARE(bar.height(), ObjectManager::BAR_HEIGHT);
    QCOMPARE(bar.action(QStringLiteral("Glue"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
}

void tst_ObjectManager::layout_mode_shows_stacking_and_alignment_only()
{
    DesignerWindowFixture f;
    // Reads the bar anew at each call, since switching the mode changes which actions are visible.
    const auto visible_texts = [&f] {
        QStringList texts;
        for (QAction* action : f.window->obj_manager->actions())
            if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty())
                texts.append(action->text());
        return texts;
    };
    f.window->set_mode(LAYOUT_MODE);
    QCOMPARE(visible_texts(), ORDER_AND_ALIGN);
    f.window->set_mode(DESIGNER_MODE);
    // The seven more are Copy, Cut, Paste, Paste in Place, Duplicate, Slice and Glue. They must
    // come back when the designer mode returns.
    QCOMPARE(visible_texts().size(), ORDER_AND_ALIGN.size() + 7);
}

void tst_ObjectManager::narrow_bar_keeps_its_overflow_button_in_view()
{
    // A window 900 wide is too narrow for the whole bar, so Qt puts the remaining actions behind
    // its extension button.
    DesignerWindowFixture f(QSize(900, 600));
    ObjectManager& bar = *f.window->obj_manager;
    // Qt gives its extension button this object name; the toolbar has no public function that
    // returns it.
    auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(more && more->isVisible());
    QVERIFY(!more->icon().isNull());
    // Both values are the last pixel column inside their rectangle, so equal values still mean
    // that the button lies fully within the bar.
    QVERIFY2(more->geometry().right() <= bar.rect().right(), "the >> button lies past the bar's end");
}

void tst_ObjectManager::three_pastes_are_independent()
{
    DesignerWindowFixture f;
    RectItem* rect = f.add_rect(QPointF(100, 100), QSizeF(80, 40));
    PolygonItem* polygon = add_square(f, QPointF(200, 120), 50);
    select(f, {rect, polygon});
    trigger(f, QStringLiteral("Copy"));
    QCOMPARE(f.window->clipboard.clipboard_items().size(), 2);

    QList<QList<QGraphicsItem*>> pastes;
    for (int i = 0; i < 3; ++i) {
        trigger(f, QStringLiteral("Paste"));
        // A paste leaves exactly the new items selected, which is how the tests get hold of them.
        const QList<QGraphicsItem*> pasted = f.scene().selectedItems();
        QCOMPARE(pasted.size(), 2);
        // The two items are centred as a unit: the middle of their common bounds goes to the
        // middle of the view, and their distance from each other is kept.
        QVERIFY(close_to(scene_bounds(pasted).center(), view_centre(f)));
        pastes.append(pasted);
    }
    // One undo step per paste, however many items it brings: 6 pasted items make 3 steps.
    QCOMPARE(f.undo_stack.count(), 3);
    QCOMPARE(f.undo_stack.text(2), QStringLiteral("Paste Items"));
    QSet<QString> ids{rect->id, polygon->id};
    for (const QList<QGraphicsItem*>& pasted : std::as_const(pastes))
        for (QGraphicsItem* item : pasted)
            ids.insert(dynamic_cast<BaseItem*>(item)->id);
    // Two source ids and 3 times 2 pasted ones make 8. An id used twice would disappear in the set
    // and give a smaller number.
    QCOMPARE(ids.size(), 8);

    // Moving or undoing one paste leaves the others and the sources where they are.
    const QPointF second_at = pastes[1].first()->pos();
    // A direct move that adds no undo step, so the undo below takes back the third paste and not
    // this move.
    pastes[0].first()->moveBy(30, 0);
    QCOMPARE(pastes[1].first()->pos(), second_at);
    QCOMPARE(rect->pos(), QPointF(100, 100));
    f.undo_stack.undo();
    QVERIFY(!pastes[2].first()->scene());
    QCOMPARE(pastes[1].first()->scene(), &f.scene());
    // Undoing a paste does not empty the clipboard; the same two items can be pasted again.
    QCOMPARE(f.window->clipboard.clipboard_items().size(), 2);
}

void tst_ObjectManager::paste_in_place_is_exact()
{
    DesignerWindowFixture f;
    // Fractions of a quarter and an eighth would be lost if a position were rounded to whole
    // pixels anywhere on the way.
    RectItem* rect = f.add_rect(QPointF(37.25, 81.5), QSizeF(60, 30));
    // The rotation is not part of the position, so comparing the scene bounds shows that the
    // transform is copied too.
    rect->setTransform(QTransform().rotate(30));
    PolygonItem* polygon = add_square(f, QPointF(412.75, 96.125), 44);
    polygon->setZValue(17);
    select(f, {rect, polygon});
    trigger(f, QStringLiteral("Copy"));
    f.canvas().centerOn(1500, 1500);  // the view's centre plays no part
    trigger(f, QStringLiteral("Paste in Place"));

    const QList<QGraphicsItem*> pasted = f.scene().selectedItems();
    QCOMPARE(pasted.size(), 2);
    for (QGraphicsItem* source : {static_cast<QGraphicsItem*>(rect), static_cast<QGraphicsItem*>(polygon)}) {
        // Each source is matched with its copy by item type, because the order of selectedItems is
        // not fixed. This needs the two sources to be of different types.
        const auto copy = std::find_if(pasted.cbegin(), pasted.cend(),
                                       [source](const QGraphicsItem* item) { return item->type() == source->type(); });
        QVERIFY(copy != pasted.cend());
        QCOMPARE((*copy)->pos(), source->pos());
        QCOMPARE((*copy)->sceneBoundingRect(), source->sceneBoundingRect());
        QCOMPARE((*copy)->zValue(), source->zValue());
    }
}

void tst_ObjectManager::pasted_items_join_the_current_content()
{
    DesignerWindowFixture f;
    RectItem* rect = f.add_rect(QPointF(100, 100));
    select(f, {rect});
    trigger(f, QStringLiteral("Duplicate"));
    // value(0) gives null for an empty selection instead of failing on the index, and the check
    // below reports it.
    QGraphicsItem* copy = f.scene().selectedItems().value(0);
    QVERIFY(copy && copy != rect);
    // Duplicate shifts the copy by 20 each way so it does not hide its source: (100, 100) becomes
    // (120, 120).
    QCOMPARE(copy->pos(), QPointF(120, 120));
    ContentRecord* content = f.window->content_manager->current_content();
    const std::optional<ContentTag> tag = content_tag(*copy);
    QVERIFY(tag);
    // The copy must be tagged with the content and its first layer and also be listed in the
    // content by id; the tag alone would leave it out of the lookup.
    QCOMPARE(tag->content_id, content->id);
    QCOMPARE(tag->layer_id, content->layers.first().id);
    QVERIFY(content->item_ref(dynamic_cast<BaseItem*>(copy)->id));
    QVERIFY(f.window->clipboard.is_empty());  // Duplicate leaves the clipboard alone
}

void tst_ObjectManager::duplicated_group_is_saved_beside_its_source()
{
    DesignerWindowFixture f;
    RectItem* first = f.add_rect(QPointF(100, 100));
    RectItem* second = f.add_rect(QPointF(300, 100));
    select(f, {first, second});
    // Grouping leaves the new group as the selection, which the next line picks up and Duplicate
    // then works on.
    f.window->obj_manager->group_selected();
    auto* group = dynamic_cast<CustomGroup*>(f.scene().selectedItems().value(0));
    QVERIFY(group);
    trigger(f, QStringLiteral("Duplicate"));
    auto* copy = dynamic_cast<CustomGroup*>(f.scene().selectedItems().value(0));
    QVERIFY(copy && copy != group);
    QVERIFY(copy->id != group->id);
    QCOMPARE(copy->childItems().size(), 2);
    // The whole group is shifted by 20, and its bounds keep their size, so the children kept their
    // places within it.
    QCOMPARE(copy->sceneBoundingRect(), group->sceneBoundingRect().translated(20, 20));

    QSet<QString> saved_groups;
    int saved_rects = 0;
    // Checks what would be saved and not just the scene: a copy that is visible but not entered in
    // the content would be absent here.
    const ordered_json saved = f.window->export_state();
    for (const ordered_json& record : saved["items"]) {
        if (record["type"] == "CustomGroup")
            saved_groups.insert(QString::fromStdString(record["id"].get<std::string>()));
        // The comparison counts as 1 for a rectangle and 0 for anything else.
        saved_rects += record["type"] == "RectItem";
    }
    QCOMPARE(saved_groups, (QSet<QString>{group->id, copy->id}));
    // Two rectangles in each of two groups. Fewer would mean that the copy's children are not
    // saved, more that some are saved twice.
    QCOMPARE(saved_rects, 4);
}

void tst_ObjectManager::mind_map_links_data()
{
    // with_parent tells whether the root is selected along with its child, and action is the label
    // that makes the copies.
    QTest::addColumn<bool>("with_parent");
    QTest::addColumn<QString>("action");
    QTest::newRow("parent and child pasted") << true << QStringLiteral("Paste");
    QTest::newRow("parent and child duplicated") << true << QStringLiteral("Duplicate");
    QTest::newRow("child alone pasted") << false << QStringLiteral("Paste");
}

void tst_ObjectManager::mind_map_links()
{
    QFETCH(bool, with_parent);
    QFETCH(QString, action);
    DesignerWindowFixture f;
    MindMapNode* root = root_with_child(f);
    QCOMPARE(root->children.size(), 1);
    MindMapNode* child = root->children.first();
    select(f, with_parent ? QList<QGraphicsItem*>{root, child} : QList<QGraphicsItem*>{child});
    // Paste needs a filled clipboard, while Duplicate works from the selection and is run without
    // a copy first.
    if (action == QStringLiteral("Paste"))
        trigger(f, QStringLiteral("Copy"));
    // Counted before the action, so the source's own connector is included and the checks below
    // look at the difference.
    const int lines_before = top_level(f, CONNECTION_LINE_TYPE).size();
    trigger(f, action);

    QList<MindMapNode*> pasted;
    for (QGraphicsItem* item : f.scene().selectedItems())
        pasted.append(static_cast<MindMapNode*>(item));
    QCOMPARE(pasted.size(), with_parent ? 2 : 1);
    // The child is recognised by the text the add-child button gives it, since the order of the
    // selection is not certain.
    const auto new_child = std::find_if(pasted.cbegin(), pasted.cend(), [](const MindMapNode* node) {
        return node->text_item->toPlainText() == QStringLiteral("Sub Idea");
    });
    QVERIFY(new_child != pasted.cend());
    if (with_parent) {
        // With two nodes pasted, the one that is not the child has to be the root.
        MindMapNode* new_root = (*new_child == pasted[0]) ? pasted[1] : pasted[0];
        QCOMPARE((*new_child)->parent_node, new_root);
        // The new root lists the new child alone. The source child would show up here if the old
        // links had been copied instead of built again.
        QCOMPARE(new_root->children, QList<MindMapNode*>{*new_child});
        QVERIFY((*new_child)->connection);
        // The two copies get a connector of their own, so moving or deleting them does not touch
        // the source's line.
        QVERIFY((*new_child)->connection != child->connection);
        QCOMPARE(top_level(f, CONNECTION_LINE_TYPE).size(), lines_before + 1);
        // The paste step takes the new connector with the nodes.
        f.undo_stack.undo();
        QCOMPARE(top_level(f, CONNECTION_LINE_TYPE).size(), lines_before);
    } else {
        // The source child has a parent and a connector, but the copy has neither: a node pasted
        // alone must not be tied to a parent that was not copied with it.
        QVERIFY(!(*new_child)->parent_node);
        QVERIFY(!(*new_child)->connection);
        QCOMPARE(top_level(f, CONNECTION_LINE_TYPE).size(), lines_before);
    }
    QCOMPARE(root->children, QList<MindMapNode*>{child});  // the sources keep their own links
}

void tst_ObjectManager::stacking_data()
{
    // z is where the item starts and expected is where one click puts it. Each mode looks at its
    // own items, with a floor for designer items and a ceiling for layout items in some of the
    // steps.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");
    // The other items: designer items at 3 and 8, layout items at -4 and -2.
    QTest::newRow("to front, designer") << "To Front"
                                        << "designer" << 1.0 << 9.0;
    // One above the highest item of the same mode: -2 + 1 = -1 here, and 8 + 1 = 9 for the
    // designer. The designer items at 3 and 8 do not lift a layout item.
    QTest::newRow("to front, layout") << "To Front"
                                      << "layout" << -9.0 << -1.0;
    // One below the lowest item of the same mode: 3 - 1 = 2. The layout items at -4 and -2 are not
    // counted, or the result would be -5.
    QTest::newRow("to back, designer") << "To Back"
                                       << "designer" << 5.0 << 2.0;
    QTest::newRow("to back, layout") << "To Back"
                                     << "layout" << -3.0 << -5.0;
    // A plain step would give -4. Forward lifts a designer item to at least 0, so it lands there
    // at once.
    QTest::newRow("forward, designer below 0") << "Forward"
                                               << "designer" << -5.0 << 0.0;
    QTest::newRow("forward, designer") << "Forward"
                                       << "designer" << 4.0 << 5.0;
    // A step from -30 would give -29, but for layout items Forward goes to at least -10.
    QTest::newRow("forward, layout far below") << "Forward"
                                               << "layout" << -30.0 << -10.0;
    // A step down from 5 would give 4. Backward brings a layout item to at most -1, below the
    // designer's 0.
    QTest::newRow("backward, layout at 5") << "Backward"
                                           << "layout" << 5.0 << -1.0;
    QTest::newRow("backward, layout") << "Backward"
                                      << "layout" << -6.0 << -7.0;
    // Backward has no floor for designer items: from 0 the item goes to -1, below the lowest value
    // that Forward would give it.
    QTest::newRow("backward, designer") << "Backward"
                                        << "designer" << 0.0 << -1.0;
}

void tst_ObjectManager::stacking()
{
    QFETCH(QString, action);
    QFETCH(QString, mode);
    QFETCH(double, z);
    QFETCH(double, expected);
    DesignerWindowFixture f;
    const QList<std::pair<QString, double>> others{
        {DESIGNER_MODE, 3.0}, {DESIGNER_MODE, 8.0}, {LAYOUT_MODE, -4.0}, {LAYOUT_MODE, -2.0}};
    for (const auto& [other_mode, other_z] : others) {
        RectItem* other = f.add_rect(QPointF(600, 600));
        // The mode is set by hand to place items of both modes in one scene, so that each row also
        // shows which ones are ignored.
        other->mode = other_mode;
        other->setZValue(other_z);
    }
    RectItem* item = f.add_rect(QPointF(100, 100));
    item->mode = mode;
    item->setZValue(z);
    select(f, {item});
    trigger(f, action);
    QCOMPARE(item->zValue(), expected);
    QCOMPARE(f.undo_stack.count(), 0);  // stacking is direct
}

void tst_ObjectManager::messages_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("polygons");  // selected squares, 120 apart: none of them overlap
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("cut, nothing selected") << "Cut" << 0 << "information"
                                           << "Cut"
                                           << "Nothing to cut.";
    // The clipboard is the fixture's own and nothing was copied in this row, so it is empty.
    QTest::newRow("paste, empty clipboard") << "Paste" << 0 << "information"
                                            << "Paste"
                                            << "Nothing to paste.";
    QTest::newRow("paste in place, empty") << "Paste in Place" << 0 << "information"
                                           << "Paste"
                                           << "Nothing to paste.";
    QTest::newRow("slice, one polygon") << "Slice" << 1 << "warning"
                                        << "Cut Error"
                                        << "Select 2 or more PolygonItems.";
    // Glue and Slice share the text and differ in the title, which is why the title is compared as
    // well.
    QTest::newRow("glue, one polygon") << "Glue" << 1 << "warning"
                                       << "Glue Error"
                                       << "Select 2 or more PolygonItems.";
    // Squares with a side of 100 placed 120 apart cover 100 to 200 and 220 to 320, which leaves a
    // gap of 20.
    QTest::newRow("slice, apart") << "Slice" << 2 << "warning"
                                  << "Cut Error"
                                  << "No overlaps found among selected items.";
    QTest::newRow("align, nothing selected")
        << "Align Left" << 0 << "information"
        << "Align"
        << "Select one or more objects first, then click this button, then click a reference object, frame, page, "
           "or content area.";
}

void tst_ObjectManager::messages()
{
    QFETCH(QString, action);
    QFETCH(int, polygons);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    DesignerWindowFixture f;
    QList<QGraphicsItem*> selection;
    // With 0 polygons the loop does not run, and select() is given an empty list.
    for (int i = 0; i < polygons; ++i)
        selection.append(add_square(f, QPointF(100 + 120 * i, 100)));
    select(f, selection);
    trigger(f, action);
    // Exactly one message: a second one for the same click would fail here.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, kind);
    QCOMPARE(prompts_->shown[0].title, title);
    QCOMPARE(prompts_->shown[0].text, text);
    // A refused action must leave no undo step and all squares in place, so the user has nothing
    // to take back.
    QCOMPARE(f.undo_stack.count(), 0);
    QCOMPARE(top_level(f, POLYGON_ITEM_TYPE).size(), polygons);
    // Align Left stays marked while it waits for a reference object. With nothing selected it must
    // not begin to wait, so the mark has to be off again.
    QVERIFY(!f.window->obj_manager->action(QStringLiteral("Align Left"))->isChecked());
}

void tst_ObjectManager::slice_of_overlapping_squares_is_one_step()
{
    DesignerWindowFixture f;
    // The squares cover 100 to 200 and 150 to 250 both ways and share the part from 150 to 200.
    // That part becomes the third piece.
    PolygonItem* first = add_square(f, QPointF(100, 100));
    PolygonItem* second = add_square(f, QPointF(150, 150));
    select(f, {first, second});
    trigger(f, QStringLiteral("Slice"));
    QVERIFY(prompts_->shown.isEmpty());
    // Removing two squares and adding three pieces counts as one step, so a single undo brings
    // back the start.
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Cut"));
    QCOMPARE(top_level(f, POLYGON_ITEM_TYPE).size(), 3);  // two remainders and the overlap
    f.undo_stack.undo();
    // The pointers are compared, so undo has to bring back the same two items and not equal copies
    // of them.
    QCOMPARE(top_level(f, POLYGON_ITEM_TYPE), (QList<QGraphicsItem*>{first, second}));
}

void tst_ObjectManager::locked_item_survives_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("in_group");  // the locked square sits inside a selected group
    QTest::newRow("cut") << "Cut" << false;
    QTest::newRow("slice") << "Slice" << false;
    QTest::newRow("glue") << "Glue" << false;
    QTest::newRow("cut, locked inside a group") << "Cut" << true;
}

void tst_ObjectManager::locked_item_survives()
{
    QFETCH(QString, action);
    QFETCH(bool, in_group);
    DesignerWindowFixture f;
    PolygonItem* first = add_square(f, QPointF(100, 100));
    PolygonItem* second = add_square(f, QPointF(150, 150));
    // Covers 120 to 220 both ways and so overlaps both other squares. Slice or Glue would change
    // it if the lock were not respected.
    PolygonItem* locked = add_square(f, QPointF(120, 120));
    locked->locked = true;
    // A copy taken beforehand, so that a changed outline is noticed even when the item itself
    // stays in the scene.
    const QPainterPath locked_path = locked->path();
    // The item that stands at top level: the square itself, or the group around it in the last
    // row. Selection, tag and content entry are checked on this one.
    QGraphicsItem* locked_top = locked;
    if (in_group) {
        RectItem* partner = f.add_rect(QPointF(400, 400));
        select(f, {locked, partner});
        f.window->obj_manager->group_selected();
        locked_top = f.scene().selectedItems().value(0);
        QVERIFY(locked_top && locked_top->type() == CUSTOM_GROUP_TYPE);
        // The partner is not locked, so one locked child is enough to make the whole group count
        // as locked.
        QVERIFY(ObjectManager::_is_item_locked(*locked_top));
    }
    select(f, {first, second, locked_top});
    trigger(f, action);

    QCOMPARE(f.undo_stack.count(), 1);  // the unlocked squares alone went
    // Accepts both ways of going, hidden or taken out of the scene, since the three actions need
    // not remove an item in the same manner.
    QVERIFY(!first->isVisible() || first->scene() != &f.scene());
    QCOMPARE(locked->scene(), &f.scene());
    QVERIFY(locked_top->isVisible());
    QCOMPARE(locked->path(), locked_path);
    QVERIFY(content_tag(*locked_top));
    // The locked item must also keep its tag and its entry in the content; it could still be
    // visible and yet have been dropped from there.
    QVERIFY(f.window->content_manager->current_content()->item_ref(dynamic_cast<BaseItem*>(locked_top)->id));
}

void tst_ObjectManager::group_and_ungroup_keep_the_look()
{
    DesignerWindowFixture f;
    RectItem* first = f.add_rect(QPointF(100, 100), QSizeF(50, 20));
    PolygonItem* second = add_square(f, QPointF(300, 180), 40);
    // The bounds in the scene are noted before grouping, because positions become relative to the
    // group once the items are inside it.
    const QRectF first_seen = first->sceneBoundingRect();
    const QRectF second_seen = second->sceneBoundingRect();
    select(f, {first, second});
    f.window->obj_manager->group_selected();
    auto* group = dynamic_cast<CustomGroup*>(f.scene().selectedItems().value(0));
    QVERIFY(group);
    // The name is built from the first 8 characters of the group's own id.
    QCOMPARE(group->name, QStringLiteral("group_") + group->id.left(8));
    QCOMPARE(first->parentItem(), group);
    QVERIFY(content_tag(*group));

    // Moving the group changes no child's own position, so ungrouping has to work the shift of
    // (10, 5) into the children or they would jump back.
    group->moveBy(10, 5);
    f.window->obj_manager->ungroup_selected();
    QVERIFY(!first->parentItem());
    QVERIFY(!second->parentItem());
    QCOMPARE(first->sceneBoundingRect(), first_seen.translated(10, 5));
    QCOMPARE(second->sceneBoundingRect(), second_seen.translated(10, 5));
    // The freed items must be selectable again, but ungrouping leaves nothing selected.
    QVERIFY(first->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(f.scene().selectedItems().isEmpty());
    // Lets the event loop run once, so work put off until after ungrouping has been done before
    // the bounds are compared again.
    QTest::qWait(1);  // the baking on the next turn keeps the look too
    QCOMPARE(first->sceneBoundingRect(), first_seen.translated(10, 5));
    QVERIFY(top_level(f, CUSTOM_GROUP_TYPE).isEmpty());
}

void tst_ObjectManager::add_child_button_follows_selection()
{
    DesignerWindowFixture f;
    QToolButton* button = f.window->obj_manager->add_child_button();
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Select a single MindMap node to add a child"));
    MindMapNode* root = root_with_child(f);
    MindMapNode* child = root->children.value(0);
    QVERIFY(child);
    // The new child takes over the selection from the root. It is a single node itself, so the
    // button stays enabled and the next click would add a grandchild.
    QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{child});
    QVERIFY(button->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Add a child node to the selected MindMap node"));
    ContentRecord* content = f.window->content_manager->current_content();
    QVERIFY(content->item_ref(child->id));
    // The connector is entered in the content beside the child. Without its own entry the line
    // could not be found there by id.
    QVERIFY(content->item_ref(child->connection->id));
    // Two selected nodes leave it open which one should get the child, so the button goes off.
    select(f, {root, child});
    QVERIFY(!button->isEnabled());
}

void tst_ObjectManager::shift_d_duplicates_on_canvas_but_types_in_text()
{
    DesignerWindowFixture f;
    f.tab->activateWindow();
    // Key events and focus depend on an active window, so the test waits for it before sending any
    // key.
    QVERIFY(QTest::qWaitForWindowActive(f.tab));
    RectItem* rect = f.add_rect(QPointF(100, 100));
    select(f, {rect});
    f.canvas().setFocus();
    QTest::keyClick(&f.canvas(), Qt::Key_D, Qt::ShiftModifier);
    QCOMPARE(f.undo_stack.count(), 1);
    // Duplicate uses the same step text as Paste, so the undo list does not tell the two apart.
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Paste Items"));

    auto* text = new TextItem(QStringLiteral("Ab"));
    f.scene().addItem(text);
    f.window->content_manager->add_managed_item(text);
    f.scene().clearSelection();
    // The text must be editable and hold the scene's focus, because that is the case in which
    // Shift+D has to be typed.
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    f.scene().setFocusItem(text);
    QTextCursor cursor = text->textCursor();
    // Puts the cursor behind "Ab", so the typed letter has a known place.
    cursor.movePosition(QTextCursor::End);
    text->setTextCursor(cursor);
    // The event goes to the canvas, which hands it to the focused text. The letter "D" is given
    // explicitly because the text item inserts the event's text and not its key code.
    QTest::sendKeyEvent(QTest::Click, &f.canvas(), Qt::Key_D, QStringLiteral("D"), Qt::ShiftModifier);
    QCOMPARE(text->toPlainText(), QStringLiteral("AbD"));
    // Still the one step from the first key press: typing the letter did not duplicate the text
    // item as well.
    QCOMPARE(f.undo_stack.count(), 1);
}

// Builds the program's main function from the macro; the moc include after it supplies the code
// for the Q_OBJECT class defined in this source file.
TORVEL_TEST_MAIN(tst_ObjectManager)
#include "tst_object_manager.moc"
