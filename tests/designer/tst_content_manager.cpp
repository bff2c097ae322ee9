// Objective: contents number their ids and names without clashes, registration gives new items
// the next stacking value and moves an item's reference to the content it joins, and the
// visibility pass shows exactly the current content's items on visible layers: locked layers
// keep items visible but unselectable (a loose connector excepted), the outline link filters,
// a plain group follows its children, and a designer group is left as it is. Page and frame names stay unique in the
// scene.
#include "content_fixtures.h"
#include "designer/content_manager.h"
#include "designer/custom_group.h"
#include "designer/frame_item.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>

// Checks the manager that assigns scene items to contents and layers and decides which of them are
// shown. Registering an item ties three things together: a tag on the item, a reference in a
// content's record and an entry in the table of managed items. The visibility pass then works from
// the tags, the layer records and the outline links, and a content switch runs it too. Most tests
// build a scene and a manager, register rectangles and then compare items with records; the rest
// cover the records' JSON form and unique names. Contents are looked up by id, and the current
// content and layer decide where a new item goes.
class tst_ContentManager : public QObject {
    Q_OBJECT
private slots:
    void default_content_and_layout();
    void content_ids_skip_numbers_taken_data();
    void content_ids_skip_numbers_taken();
    void content_names_stay_unique();
    void stacking_values_data();
    void stacking_values();
    void peek_does_not_consume();
    void switching_shows_only_current_content();
    void hidden_layer_hides_its_items();
    void locked_layer_data();
    void locked_layer();
    void outline_link_filter_data();
    void outline_link_filter();
    void plain_group_follows_children_data();
    void plain_group_follows_children();
    void designer_group_left_alone();
    void registration_moves_reference_between_contents();
    void registration_falls_back_to_a_layer_of_the_content();
    void registration_without_contents_makes_one();
    void removing_contents();
    void remove_managed_item_clears_tag_and_references();
    void records_round_trip();
    void unique_names_data();
    void unique_names();

private:
    static RectItem* add_rect(QGraphicsScene& scene, double z = 0.0);
};

// The rectangle goes to the scene, which owns it from then on. A z of 0 counts as having no
// stacking value yet, so registration replaces it; another value is kept.
RectItem* tst_ContentManager::add_rect(QGraphicsScene& scene, double z)
{
    auto* rect = new RectItem(QRectF(0, 0, 10, 10));
    rect->setZValue(z);
    scene.addItem(rect);
    return rect;
}

void tst_ContentManager::default_content_and_layout()
{
    QGraphicsScene scene;
    // Declared before the content manager, which is handed its address, and therefore destroyed
    // after it.
    LayoutManager layouts(scene);
    ContentManager contents(scene, &layouts);
    QCOMPARE(contents.contents.size(), 1);
    const ContentRecord& content = contents.contents.first();
    QCOMPARE(content.id, QStringLiteral("content_default"));
    QCOMPARE(content.name, QStringLiteral("Default"));
    // The content is tied to the layout manager's current layout, here the default one, as the
    // last check of this test confirms.
    QCOMPARE(content.layout_id, std::optional<QString>(QStringLiteral("default")));
    QCOMPARE(content.layers.size(), 1);
    QCOMPARE(content.layers.first().id, QStringLiteral("layer_default"));
    QCOMPARE(content.layers.first().name, QStringLiteral("Layer 1"));
    QCOMPARE(contents.current_content_id, std::optional<QString>(QStringLiteral("content_default")));
    QCOMPARE(contents.current_layer_id, std::optional<QString>(QStringLiteral("layer_default")));
    QCOMPARE(layouts.current_layout_id, std::optional<QString>(QStringLiteral("default")));
}

void tst_ContentManager::content_ids_skip_numbers_taken_data()
{
    QTest::addColumn<QStringList>("loaded_ids");
    QTest::addColumn<QString>("next_id");
    // The next number is one above the highest in use, so 1 and 3 give 4 and the gap at 2 is not
    // filled. An id counts only if what follows the underscore is a number throughout: "2b" does
    // not.
    QTest::newRow("loaded 1 and 3") << QStringList{"content_1", "content_3"} << "content_4";
    QTest::newRow("only the default") << QStringList{"content_default"} << "content_1";
    QTest::newRow("words are no numbers") << QStringList{"content_x", "content_2b"} << "content_1";
    QTest::newRow("a free number below is not reused") << QStringList{"content_7"} << "content_8";
}

void tst_ContentManager::content_ids_skip_numbers_taken()
{
    QFETCH(QStringList, loaded_ids);
    QFETCH(QString, next_id);
    QGraphicsScene scene;
    ContentManager contents(scene);
    contents.contents.clear();  // as a loaded design replaces the list
    for (const QString& id : loaded_ids)
        contents.contents.append(ContentRecord{id, id, {LayerRecord::full("l_" + id, "Layer 1")}});
    // The list was replaced after the manager was built, so the number has to come from the ids
    // now in the list, not from a counter set up at construction.
    QCOMPARE(contents.add_content(QStringLiteral("Content")), next_id);
    QCOMPARE(contents.current_content_id, std::optional<QString>(next_id));
    const ContentRecord* added = contents.get_content_by_id(next_id);
    QVERIFY(added);
    QCOMPARE(added->layers.size(), 1);
    QVERIFY(added->layers.first().id.startsWith("layer_"));
    // Six characters for "layer_" and eight for the part that differs between layers.
    QCOMPARE(added->layers.first().id.size(), 6 + 8);
    // Adding a content makes it current together with its layer. A layer id left over from the
    // previous content would send new items to a layer this content does not have.
    QCOMPARE(contents.current_layer_id, std::optional<QString>(added->layers.first().id));
}

void tst_ContentManager::content_names_stay_unique()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    ContentManager contents(scene, &layouts);
    const QString first = contents.add_content(QStringLiteral("Content"));
    QCOMPARE(first, QStringLiteral("content_1"));
    QCOMPARE(contents.get_content_by_id(first)->name, QStringLiteral("Content 1"));
    QCOMPARE(contents.get_content_by_id(first)->layout_id, std::optional<QString>(QStringLiteral("default")));
    // The counter stands at 2 and a content is already named "Content 2".
    contents.rename_content(first, QStringLiteral("Content 2"));
    const QString second = contents.add_content(QStringLiteral("Content"));
    QCOMPARE(second, QStringLiteral("content_2"));
    // Ids and names are kept apart: the id takes the plain number 2, while the name, already in
    // use, gets a suffix that starts at (2).
    QCOMPARE(contents.get_content_by_id(second)->name, QStringLiteral("Content 2 (2)"));
    // Both "Content 3" and "Content 3 (2)" are in use before the third content is added, so the
    // search has to go on to (3) instead of stopping at the first suffix.
    contents.rename_content(first, QStringLiteral("Content 3"));
    contents.rename_content(second, QStringLiteral("Content 3 (2)"));
    QCOMPARE(contents.get_content_by_id(contents.add_content(QStringLiteral("Content")))->name,
             QStringLiteral("Content 3 (3)"));
}

void tst_ContentManager::stacking_values_data()
{
    QTest::addColumn<QList<double>>("scene_z");
    QTest::addColumn<QList<double>>("incoming_z");
    QTest::addColumn<QList<double>>("given_z");
    QTest::addColumn<double>("next_z");
    // The highest item is at 7.5, so the two new ones get 8.5 and 9.5 and the next would get 10.5.
    QTest::newRow("above the highest item")
        << QList<double>{3.0, 7.5} << QList<double>{0.0, 0.0} << QList<double>{8.5, 9.5} << 10.5;
    // The first item keeps its 20, which lifts the counter to 21. The second gets 21, and the next
    // would get 22.
    QTest::newRow("an item's own value is kept and raises the counter")
        << QList<double>{7.5} << QList<double>{20.0, 0.0} << QList<double>{20.0, 21.0} << 22.0;
    // The first item gets 1 and the second keeps -4 without pulling the counter down, so the third
    // gets 2 and the next would get 3.
    QTest::newRow("a lower own value leaves the counter")
        << QList<double>{} << QList<double>{0.0, -4.0, 0.0} << QList<double>{1.0, -4.0, 2.0} << 3.0;
    QTest::newRow("empty scene starts at 1") << QList<double>{} << QList<double>{0.0} << QList<double>{1.0} << 2.0;
}

void tst_ContentManager::stacking_values()
{
    QFETCH(QList<double>, scene_z);
    QFETCH(QList<double>, incoming_z);
    QFETCH(QList<double>, given_z);
    QFETCH(double, next_z);
    QGraphicsScene scene;
    ContentManager contents(scene);
    // Pages lie below and frames may stand anywhere: neither counts for new items.
    auto* page = new PageItem;
    scene.addItem(page);
    auto* frame = new FrameItem;
    // Were this frame counted, the first new item would land at 501.
    frame->setZValue(500);
    scene.addItem(frame);
    for (double z : scene_z)
        add_rect(scene, z);
    for (qsizetype i = 0; i < incoming_z.size(); ++i) {
        // Items are added and registered one at a time, as a value depends on those given before
        // it.
        RectItem* item = add_rect(scene, incoming_z[i]);
        contents.add_managed_item(item);
        QCOMPARE(item->zValue(), given_z[i]);
    }
    QCOMPARE(contents.peek_next_z(), next_z);
    // The page was never registered, and numbering the other items must leave its own value alone.
    QCOMPARE(page->zValue(), -10.0);
}

void tst_ContentManager::peek_does_not_consume()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    // This item is in the scene without being registered and still counts, which makes the next
    // value 5.
    add_rect(scene, 4.0);
    QCOMPARE(contents.peek_next_z(), 5.0);
    QCOMPARE(contents.peek_next_z(), 5.0);
    RectItem* item = add_rect(scene);
    contents.add_managed_item(item);
    // Registration takes the very value that was peeked, and this alone moves the counter on to 6.
    QCOMPARE(item->zValue(), 5.0);
    QCOMPARE(contents.peek_next_z(), 6.0);
}

void tst_ContentManager::switching_shows_only_current_content()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    RectItem* on_default = add_rect(scene);
    contents.add_managed_item(on_default);
    // With no layer named, the item goes to the current content and its current layer.
    QCOMPARE(content_tag(*on_default), std::optional(ContentTag{"content_default", "layer_default"}));
    const QString other = contents.add_content(QStringLiteral("Content"));
    RectItem* on_other = add_rect(scene);
    contents.add_managed_item(on_other);
    // Left unregistered on purpose for the check below: an item without a tag belongs to no
    // content and must be hidden, not shown everywhere.
    RectItem* untagged = add_rect(scene);
    // The spies are created after add_content, so the counts cover the explicit switches below.
    QSignalSpy switched(&contents, &ContentManager::content_switched);
    QSignalSpy handles(&contents, &ContentManager::selection_handles_stale);

    // Selected just before its content is left, because a hidden item that stayed selected could
    // still be changed by commands acting on the selection.
    on_other->setSelected(true);
    contents.switch_content(QStringLiteral("content_default"));
    QVERIFY(on_default->isVisible());
    QVERIFY(!on_other->isVisible());
    QVERIFY(!untagged->isVisible());
    QVERIFY(scene.selectedItems().isEmpty());
    QCOMPARE(switched.size(), 1);
    QCOMPARE(handles.size(), 1);

    // The flag holds back the signal about selection handles but not the one about the switch: the
    // switch count goes to 2 while the handle count stays at 1.
    contents.suppress_selection_update = true;
    contents.switch_content(other);
    QVERIFY(!on_default->isVisible());
    QVERIFY(on_other->isVisible());
    QCOMPARE(switched.size(), 2);
    QCOMPARE(handles.size(), 1);

    // No current content is a valid state. It hides the content items and must clear the layer as
    // well, which would otherwise point into a content that is not current.
    contents.switch_content(std::nullopt);
    QVERIFY(!on_other->isVisible());
    QCOMPARE(contents.current_layer_id, std::nullopt);
}

void tst_ContentManager::hidden_layer_hides_its_items()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    ContentRecord& content = contents.contents.first();
    content.layers.append(LayerRecord::full("layer_b", "Layer 2"));
    RectItem* on_first = add_rect(scene);
    contents.add_managed_item(on_first);
    RectItem* on_second = add_rect(scene);
    // A layer named in the call wins over the current one, provided the content has it.
    contents.add_managed_item(on_second, QStringLiteral("layer_b"));
    QCOMPARE(content_tag(*on_second)->layer_id, QStringLiteral("layer_b"));

    // Writing the record does not touch the items. They follow when the visibility pass runs, here
    // through a switch to the content that is already current.
    contents.contents.first().layers[1].visible = false;
    contents.switch_content(QStringLiteral("content_default"));
    QVERIFY(on_first->isVisible());
    QVERIFY(!on_second->isVisible());
    // Hiding also takes selectability away, so both properties have to be set again when the layer
    // is shown.
    QVERIFY(!(on_second->flags() & QGraphicsItem::ItemIsSelectable));
    // The switch to the content already current keeps the layer the user works on.
    contents.current_layer_id = QStringLiteral("layer_b");
    contents.switch_content(QStringLiteral("content_default"));
    QCOMPARE(contents.current_layer_id, std::optional<QString>(QStringLiteral("layer_b")));
}

void tst_ContentManager::locked_layer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("selectable");
    QTest::newRow("shape, unlocked") << "shape" << false << true;
    QTest::newRow("shape, locked") << "shape" << true << false;
    // A lock takes selectability from a shape but not from a loose connector. A joined connector
    // is not selectable even on an unlocked layer, so the pass must not simply switch the flag on.
    QTest::newRow("loose connector, locked") << "loose connector" << true << true;
    QTest::newRow("joined connector, unlocked") << "joined connector" << false << false;
}

void tst_ContentManager::locked_layer()
{
    QFETCH(QString, kind);
    QFETCH(bool, locked);
    QFETCH(bool, selectable);
    QGraphicsScene scene;
    ContentManager contents(scene);
    // Set before registration and before the pass, which reads the lock from the layer record at
    // the time it runs.
    contents.contents.first().layers.first().locked = locked;
    QGraphicsItem* item = nullptr;
    if (kind == "shape") {
        item = add_rect(scene);
    } else {
        item = new JoinableConnector(kind == "joined connector");
        scene.addItem(item);
    }
    contents.add_managed_item(item);
    contents._update_visibility();
    // A lock concerns selection and leaves the item visible, in contrast to a hidden layer.
    QVERIFY(item->isVisible());
    QCOMPARE(bool(item->flags() & QGraphicsItem::ItemIsSelectable), selectable);
}

void tst_ContentManager::outline_link_filter_data()
{
    QTest::addColumn<bool>("outliner_selection");
    QTest::addColumn<bool>("chapter_link_shown");
    QTest::addColumn<bool>("other_link_shown");
    // With a selection, a linked item is shown if its link is among the selected scene and its
    // ancestors: "chapter-1" is, "chapter-2" is not. Without one, both are shown.
    QTest::newRow("a scene selected") << true << true << false;
    QTest::newRow("nothing selected") << false << true << true;
}

void tst_ContentManager::outline_link_filter()
{
    QFETCH(bool, outliner_selection);
    QFETCH(bool, chapter_link_shown);
    QFETCH(bool, other_link_shown);
    QGraphicsScene scene;
    ContentManager contents(scene);
    // The selected scene, then its ancestors: chapter, act, book.
    contents.set_link_candidates([&]() -> std::optional<QSet<QString>> {
        if (!outliner_selection)
            return std::nullopt;
        return QSet<QString>{"scene-1", "chapter-1", "act-1", "book-1"};
    });
    RectItem* chapter_linked = add_rect(scene);
    chapter_linked->link_id = QStringLiteral("chapter-1");
    RectItem* other_linked = add_rect(scene);
    other_linked->link_id = QStringLiteral("chapter-2");
    // This item has no link, so it must stay visible under both rows.
    RectItem* unlinked = add_rect(scene);
    for (RectItem* item : {chapter_linked, other_linked, unlinked})
        contents.add_managed_item(item);
    contents._update_visibility();
    QCOMPARE(chapter_linked->isVisible(), chapter_link_shown);
    QCOMPARE(other_linked->isVisible(), other_link_shown);
    // An item the filter hides must not stay selectable either.
    QCOMPARE(bool(other_linked->flags() & QGraphicsItem::ItemIsSelectable), other_link_shown);
    QVERIFY(unlinked->isVisible());
}

void tst_ContentManager::plain_group_follows_children_data()
{
    QTest::addColumn<QList<bool>>("children_shown");
    QTest::addColumn<QList<bool>>("children_selectable");
    QTest::addColumn<bool>("group_shown");
    QTest::addColumn<bool>("group_selectable");
    // The group is visible if at least one child is, and selectable if at least one visible child
    // is selectable.
    QTest::newRow("all hidden") << QList<bool>{false, false} << QList<bool>{true, true} << false << false;
    QTest::newRow("one shown") << QList<bool>{false, true} << QList<bool>{true, true} << true << true;
    QTest::newRow("shown, none selectable") << QList<bool>{true, true} << QList<bool>{false, false} << true << false;
    // The shown child is not selectable and the selectable one is hidden, so no child meets both
    // conditions. Testing them separately over the children would wrongly make the group
    // selectable.
    QTest::newRow("hidden child's selectability does not count")
        << QList<bool>{true, false} << QList<bool>{false, true} << true << false;
}

void tst_ContentManager::plain_group_follows_children()
{
    QFETCH(QList<bool>, children_shown);
    QFETCH(QList<bool>, children_selectable);
    QFETCH(bool, group_shown);
    QFETCH(bool, group_selectable);
    QGraphicsScene scene;
    ContentManager contents(scene);
    auto* group = new QGraphicsItemGroup;
    scene.addItem(group);
    for (qsizetype i = 0; i < children_shown.size(); ++i) {
        auto* child = new RectItem(QRectF(0, 0, 5, 5), group);
        // Sets the child's own state. A child of a hidden group also reports isVisible() as false,
        // which is why the last loop asks isVisibleTo(group) instead.
        child->setVisible(children_shown[i]);
        child->setFlag(QGraphicsItem::ItemIsSelectable, children_selectable[i]);
    }
    contents._update_visibility();
    QCOMPARE(group->isVisible(), group_shown);
    QCOMPARE(bool(group->flags() & QGraphicsItem::ItemIsSelectable), group_selectable);
    // The pass leaves grouped children as they were.
    for (qsizetype i = 0; i < children_shown.size(); ++i)
        QCOMPARE(group->childItems().at(i)->isVisibleTo(group), children_shown[i]);
}

void tst_ContentManager::designer_group_left_alone()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    // Neither the group nor its child carries a tag of the current content: a design item would
    // be hidden, a plain group would follow its hidden child.
    auto* group = new CustomGroup;
    scene.addItem(group);
    auto* child = new RectItem(QRectF(0, 0, 5, 5), group);
    // A plain group with this single hidden child would be hidden by the pass, as the row "all
    // hidden" above shows, so the group staying visible proves that it is skipped.
    child->setVisible(false);
    contents._update_visibility();
    QVERIFY(group->isVisible());
    QVERIFY(group->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(!child->isVisibleTo(group));
}

void tst_ContentManager::registration_moves_reference_between_contents()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    RectItem* item = add_rect(scene);
    contents.add_managed_item(item);
    QCOMPARE(contents.contents.first().items.size(), 1);
    // The new content becomes current, so registering the same item again now aims at it.
    const QString other = contents.add_content(QStringLiteral("Content"));
    contents.add_managed_item(item);
    // An item is referenced by one content at a time. If the old reference stayed, the item would
    // be listed in two contents while its tag names just one.
    QVERIFY(contents.contents.first().items.isEmpty());
    const ContentRecord* moved_to = contents.get_content_by_id(other);
    QCOMPARE(moved_to->items.size(), 1);
    QCOMPARE(moved_to->items.first().item_id, item->id);
    // Tag and reference must agree after the move, since the visibility pass reads the tag and the
    // saved record holds the reference.
    QCOMPARE(content_tag(*item), std::optional(ContentTag{other, moved_to->layers.first().id}));
    QVERIFY(contents.managed_items.contains(item->id));
}

void tst_ContentManager::registration_falls_back_to_a_layer_of_the_content()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    contents.contents.first().layers.append(LayerRecord::full("layer_b", "Layer 2"));
    // The current layer is deliberately not the first in the list, so the check below can tell a
    // fallback to the current layer from one to the first.
    contents.current_layer_id = QStringLiteral("layer_b");
    RectItem* unknown_layer = add_rect(scene);
    contents.add_managed_item(unknown_layer, QStringLiteral("no such layer"));
    QCOMPARE(content_tag(*unknown_layer)->layer_id, QStringLiteral("layer_b"));

    // A content without layers gets the bare fallback layer.
    contents.contents.first().layers.clear();
    // Cleared along with the layers, so that no valid layer is left to fall back to.
    contents.current_layer_id.reset();
    RectItem* no_layers = add_rect(scene);
    contents.add_managed_item(no_layers);
    const LayerRecord& made = contents.contents.first().layers.first();
    QCOMPARE(made.name, QStringLiteral("Default Layer"));
    // The fallback layer is written with id and name alone. Visibility, lock and persistence are
    // unset and left out, unlike a layer made by LayerRecord::full, which writes five keys.
    QCOMPARE(made.to_dict(), (ordered_json{{"id", made.id}, {"name", "Default Layer"}}));
    QCOMPARE(content_tag(*no_layers)->layer_id, made.id);
    // The earlier item's reference named a layer that is gone: it is put on the layer it can be on.
    contents.add_managed_item(unknown_layer);
    // Registering again must correct both places: the reference, which still named "layer_b", and
    // the tag. The next line checks the tag.
    QCOMPARE(contents.contents.first().item_ref(unknown_layer->id)->layer_id, made.id);
    QCOMPARE(content_tag(*unknown_layer)->layer_id, made.id);
}

void tst_ContentManager::registration_without_contents_makes_one()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    // The list and both current ids are cleared together, so that no id points to a content that
    // is gone.
    contents.contents.clear();
    contents.current_content_id.reset();
    contents.current_layer_id.reset();
    RectItem* item = add_rect(scene);
    contents.add_managed_item(item);
    QCOMPARE(contents.contents.size(), 1);
    const ContentRecord& made = contents.contents.first();
    // The id made here is 36 characters long and so not of the numbered form, in which "content_1"
    // has nine.
    QCOMPARE(made.id.size(), 36);
    QCOMPARE(made.layers.size(), 1);
    // The item is tagged with the content and layer that were just made, so registration has to
    // create them before it writes the tag.
    QCOMPARE(content_tag(*item), std::optional(ContentTag{made.id, made.layers.first().id}));
}

void tst_ContentManager::removing_contents()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    RectItem* on_default = add_rect(scene);
    contents.add_managed_item(on_default);
    const QString second = contents.add_content(QStringLiteral("Content"));
    RectItem* on_second = add_rect(scene);
    contents.add_managed_item(on_second);

    // An unknown id must change nothing, neither the list nor the current content.
    contents.remove_content(QStringLiteral("no such content"));
    QCOMPARE(contents.contents.size(), 2);

    // The added content is current at this point. Switching back makes the next call remove the
    // current content, the case in which a successor has to be chosen.
    contents.switch_content(QStringLiteral("content_default"));
    contents.remove_content(QStringLiteral("content_default"));
    // The remaining content takes over at once and its items are shown, while the items of the
    // removed one are hidden although they stay in the scene.
    QCOMPARE(contents.current_content_id, std::optional(second));
    QVERIFY(on_second->isVisible());
    QVERIFY(!on_default->isVisible());
    QCOMPARE(on_default->scene(), &scene);  // the items stay in the design

    contents.remove_content(second);
    QVERIFY(contents.contents.isEmpty());
    // Removing the last content leaves none current. No default is made here; registration makes
    // one when it next needs it.
    QCOMPARE(contents.current_content_id, std::nullopt);
    QVERIFY(!on_second->isVisible());
    QCOMPARE(on_second->scene(), &scene);
}

void tst_ContentManager::remove_managed_item_clears_tag_and_references()
{
    QGraphicsScene scene;
    ContentManager contents(scene);
    RectItem* item = add_rect(scene);
    contents.add_managed_item(item);
    // The reference exists already, so its layer is replaced and no second entry is added. The
    // layer name is stored as given, even though the content has no layer called that.
    contents.update_or_add_item_ref(item->id, QStringLiteral("content_default"), QStringLiteral("elsewhere"));
    QCOMPARE(contents.contents.first().items.size(), 1);
    QCOMPARE(contents.contents.first().items.first().layer_id, QStringLiteral("elsewhere"));
    contents.remove_managed_item(item);
    QVERIFY(contents.contents.first().items.isEmpty());
    QCOMPARE(content_tag(*item), std::nullopt);
    QVERIFY(!contents.managed_items.contains(item->id));
    // Removal ends the management but not the item: it is still in the scene, and the lookup by
    // type and id still finds it.
    QCOMPARE(contents._find_item_by_ref(QStringLiteral("base"), item->id), item);
}

void tst_ContentManager::records_round_trip()
{
    ContentRecord content{"content_1", "Cover", {LayerRecord::full("layer_a", "Layer 1")}, {{"item-1", "layer_a"}}};
    content.layout_id = QStringLiteral("default");
    content.master = true;
    content.selected_page_id = QStringLiteral("spread1");
    const ordered_json d = content.to_dict();
    std::vector<std::string> keys;
    for (const auto& [key, value] : d.items())
        keys.push_back(key);
    // Order counts as well as presence, which ordered_json keeps. Fields without a value, such as
    // verso and position here, are written too.
    QCOMPARE(keys, (std::vector<std::string>{"id", "name", "layers", "items", "layout_id", "verso", "recto",
                                             "instance_id", "position", "book_id", "master", "selected_page_id"}));
    // A reference gains a type when written, although the record above was built from just an item
    // id and a layer id.
    QCOMPARE(d["items"][0], (ordered_json{{"type", "base"}, {"item_id", "item-1"}, {"layer_id", "layer_a"}}));
    QCOMPARE(
        d["layers"][0],
        (ordered_json{
            {"id", "layer_a"}, {"name", "Layer 1"}, {"visible", true}, {"locked", false}, {"persistence", "Book"}}));
    // The comparison is between JSON forms: reading the object and writing it again must give the
    // same object, with nothing lost or added.
    QCOMPARE(ContentRecord::from_dict(d).to_dict(), d);
    // Lenient reading: wrong types read as missing, a bare layer is visible and unlocked.
    const ContentRecord odd = ContentRecord::from_dict(
        ordered_json{{"id", "c"}, {"layers", {{{"id", "l"}, {"visible", "yes"}}}}, {"master", "yes"}, {"items", 3}});
    // The text "yes" is not a boolean, so it counts as missing and the layer falls back to
    // visible. In the same way "master" reads as unset and the number given for "items" as an
    // empty list.
    QVERIFY(odd.layers.first().is_visible());
    QVERIFY(!odd.layers.first().is_locked());
    QCOMPARE(odd.master, std::nullopt);
    QVERIFY(odd.items.isEmpty());
}

void tst_ContentManager::unique_names_data()
{
    QTest::addColumn<QStringList>("page_names");
    QTest::addColumn<QStringList>("frame_names");
    QTest::addColumn<QString>("desired");
    QTest::addColumn<QString>("unique");
    QTest::newRow("free") << QStringList{"page1"} << QStringList{} << "page2"
                          << "page2";
    QTest::newRow("taken by a page") << QStringList{"page1"} << QStringList{} << "page1"
                                     << "page1 (2)";
    // Pages and frames are searched as one set: "x" belongs to a page and "x (2)" to a frame, so
    // the first free name is "x (3)".
    QTest::newRow("pages and frames share names") << QStringList{"x"} << QStringList{"x (2)"} << "x"
                                                  << "x (3)";
    QTest::newRow("empty counts as item") << QStringList{} << QStringList{} << ""
                                          << "item";
    // The empty name is replaced by "item" before the search for duplicates, so a taken "item"
    // leads to "item (2)".
    QTest::newRow("empty, item taken") << QStringList{} << QStringList{"item"} << ""
                                       << "item (2)";
}

void tst_ContentManager::unique_names()
{
    QFETCH(QStringList, page_names);
    QFETCH(QStringList, frame_names);
    QFETCH(QString, desired);
    QFETCH(QString, unique);
    QGraphicsScene scene;
    // Just the names matter to this test; the page size and the other arguments are fixed values
    // that have no bearing on the result.
    for (const QString& name : page_names)
        scene.addItem(new PageItem(210, 297, {}, "mm", 72, name));
    for (const QString& name : frame_names)
        scene.addItem(new FrameItem(name));
    // Other kinds of item do not hold page or frame names.
    scene.addItem(new RectItem);
    // The wanted name is held by no item unless the row put it there, so a free name must come
    // back unchanged.
    QCOMPARE(unique_page_or_frame_name(&scene, desired), unique);
}

TORVEL_TEST_MAIN(tst_ContentManager)
#include "tst_content_manager.moc"
