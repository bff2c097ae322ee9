// Objective: a layout shows exactly its own pages, spreads and frames; a fresh layout shows
// nothing and takes no references until it is marked used; a page or frame belongs to one layout
// at a time; removing a layout takes out only the items no other layout refers to, through the
// remover the window gives; new layouts number their ids and names without clashes.
#include "designer/frame_item.h"
#include "designer/layout_manager.h"
#include "designer/page_content_overlay.h"
#include "designer/page_item.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>

// Drives a LayoutManager over a real QGraphicsScene. A layout record holds references, each a type
// and an item's name, by which the manager finds the items to show, hide or remove.
// add_managed_item files an item under the current layout, and add_layout makes the new layout
// current; as that one starts fresh, mark_layout_used has to come before its first item is added.
// Each test makes its own scene and manager, the scene first so that it outlives the manager.
class tst_LayoutManager : public QObject {
    Q_OBJECT
private slots:
    void default_layout();
    void new_layouts_are_numbered();
    void switching_shows_the_layouts_items();
    void fresh_layout_shows_nothing();
    void page_made_while_fresh_waits_for_mark_used();
    void frame_reference_moves_between_layouts();
    void spread_registers_and_shows_both_pages();
    void removing_a_layout_data();
    void removing_a_layout();
    void removal_goes_through_the_remover();
    void renamed_item_keeps_its_references();
    void records_round_trip();

private:
    static PageItem* add_page(QGraphicsScene& scene, const QString& name);
    static QStringList referenced_names(const LayoutRecord& layout);
};

// Puts a page into the scene, which owns it from then on. No layout refers to the page until the
// test registers it.
PageItem* tst_LayoutManager::add_page(QGraphicsScene& scene, const QString& name)
{
    auto* page = new PageItem(210, 297, {}, "mm", 72, name);
    scene.addItem(page);
    return page;
}

// Gives the references as type:name, for example page:page1, so that one list comparison checks
// kind, name and order together.
QStringList tst_LayoutManager::referenced_names(const LayoutRecord& layout)
{
    QStringList names;
    for (const LayoutItemRef& ref : layout.items)
        names << ref.type + ":" + ref.item_id;
    return names;
}

void tst_LayoutManager::default_layout()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    QCOMPARE(layouts.layouts.size(), 1);
    // Neither _fresh nor preview_settings appears: both keys are left out while unset.
    QCOMPARE(layouts.layouts.first().to_dict(),
             (ordered_json{{"id", "default"}, {"name", "Default"}, {"items", ordered_json::array()}}));
    QCOMPARE(layouts.current_layout_id, std::optional<QString>(QStringLiteral("default")));
}

void tst_LayoutManager::new_layouts_are_numbered()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    // Takes the id layout_1 and the name Layout 2, so that the next call clashes on both: it moves
    // on to layout_2 and has to turn Layout 2 into Layout 2 (2).
    layouts.layouts.append(LayoutRecord{"layout_1", "Layout 2", {}, std::nullopt, false});
    const QString added = layouts.add_layout(QStringLiteral("Layout"));
    QCOMPARE(added, QStringLiteral("layout_2"));
    QCOMPARE(layouts.get_layout_by_id(added)->name, QStringLiteral("Layout 2 (2)"));
    QVERIFY(layouts.get_layout_by_id(added)->fresh);
    QCOMPARE(layouts.current_layout_id, std::optional(added));
    QCOMPARE(layouts.add_layout(), QStringLiteral("layout_3"));
    QCOMPARE(layouts.layouts.last().name, QStringLiteral("New Layout 3"));
}

void tst_LayoutManager::switching_shows_the_layouts_items()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    PageItem* in_default = add_page(scene, "page1");
    layouts.add_managed_item(in_default);
    const QString second = layouts.add_layout(QStringLiteral("Layout"));
    layouts.mark_layout_used();
    PageItem* in_second = add_page(scene, "page2");
    auto* frame = new FrameItem("frame1");
    scene.addItem(frame);
    layouts.add_managed_item(in_second);
    layouts.add_managed_item(frame);
    // Made after the setup, so it counts just the three calls to switch_layout below.
    QSignalSpy switched(&layouts, &LayoutManager::layout_switched);

    layouts.switch_layout(DEFAULT_LAYOUT_ID);
    QVERIFY(in_default->isVisible());
    QVERIFY(!in_second->isVisible());
    QVERIFY(!frame->isVisible());
    layouts.switch_layout(second);
    QVERIFY(!in_default->isVisible());
    QVERIFY(in_second->isVisible());
    QVERIFY(frame->isVisible());
    // With no current layout the second one's items are hidden too, though it keeps its
    // references, as the last check shows.
    layouts.switch_layout(std::nullopt);
    QVERIFY(!in_second->isVisible() && !frame->isVisible());
    QCOMPARE(switched.size(), 3);
    QCOMPARE(referenced_names(*layouts.get_layout_by_id(second)), (QStringList{"page:page2", "frame:frame1"}));
}

void tst_LayoutManager::fresh_layout_shows_nothing()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    PageItem* page = add_page(scene, "page1");
    layouts.add_managed_item(page);
    const QString fresh = layouts.add_layout(QStringLiteral("Layout"));
    // A creation path slipped a reference in meanwhile.
    layouts.get_layout_by_id(fresh)->items.append(LayoutItemRef{"page", "page1"});
    // The layout has been current since add_layout, so the switch must do its work even when the
    // id does not change.
    layouts.switch_layout(fresh);
    QVERIFY(!page->isVisible());
    // The stray reference is removed, not just passed over; left in place, it could bring the page
    // up once the layout is no longer fresh.
    QVERIFY(layouts.get_layout_by_id(fresh)->items.isEmpty());
    QCOMPARE(layouts.get_layout_by_id(fresh)->to_dict()["_fresh"], ordered_json(true));
}

void tst_LayoutManager::page_made_while_fresh_waits_for_mark_used()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    const QString fresh = layouts.add_layout(QStringLiteral("Layout"));
    PageItem* page = add_page(scene, "page1");
    QTest::ignoreMessage(QtWarningMsg, "The fresh layout layout_1 takes no item yet: page1");
    layouts.add_managed_item(page);
    QVERIFY(layouts.get_layout_by_id(fresh)->items.isEmpty());
    layouts.mark_layout_used();
    layouts.add_managed_item(page);
    QCOMPARE(referenced_names(*layouts.get_layout_by_id(fresh)), QStringList{"page:page1"});
    QVERIFY(!layouts.get_layout_by_id(fresh)->to_dict().contains("_fresh"));
    // managed_items is keyed by the item's id, whereas the references use its name.
    QVERIFY(layouts.managed_items.contains(page->id));
}

void tst_LayoutManager::frame_reference_moves_between_layouts()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    auto* frame = new FrameItem("frame2");
    scene.addItem(frame);
    layouts.add_managed_item(frame);
    QCOMPARE(referenced_names(layouts.layouts.first()), QStringList{"frame:frame2"});
    const QString second = layouts.add_layout(QStringLiteral("Layout"));
    layouts.mark_layout_used(second);
    layouts.add_managed_item(frame);
    QVERIFY(layouts.layouts.first().items.isEmpty());
    QCOMPARE(referenced_names(*layouts.get_layout_by_id(second)), QStringList{"frame:frame2"});
    // Registering again in the same layout adds no second reference.
    layouts.add_managed_item(frame);
    QCOMPARE(layouts.get_layout_by_id(second)->items.size(), 1);
}

void tst_LayoutManager::spread_registers_and_shows_both_pages()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    PageItem* left = add_page(scene, "spread1");
    PageItem* right = add_page(scene, "spread1-right_side_of_spread");
    left->is_left = true;
    left->join_spread(*right);
    // Only the left page is handed over; both references come from its spread, and their type is
    // spread instead of page.
    layouts.add_managed_item(left);
    QCOMPARE(referenced_names(layouts.layouts.first()),
             (QStringList{"spread:spread1", "spread:spread1-right_side_of_spread"}));
    // A layout that names only one page of a spread still shows the whole spread.
    layouts.layouts.first().items.removeLast();
    // What is left is spread:spread1, so the right page can only be found through its partner.
    layouts.switch_layout(DEFAULT_LAYOUT_ID);
    QVERIFY(left->isVisible());
    QVERIFY(right->isVisible());
}

void tst_LayoutManager::removing_a_layout_data()
{
    QTest::addColumn<bool>("shared_with_default");
    QTest::addColumn<bool>("page_kept");
    QTest::newRow("page only in the removed layout") << false << false;
    QTest::newRow("page also in another layout") << true << true;
}

// The layout removed is also the current one. Both rows run the same removal and differ only in
// whether the default layout refers to the page too.
void tst_LayoutManager::removing_a_layout()
{
    QFETCH(bool, shared_with_default);
    QFETCH(bool, page_kept);
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    const QString removed = layouts.add_layout(QStringLiteral("Layout"));
    layouts.mark_layout_used();
    PageItem* page = add_page(scene, "page1");
    layouts.add_managed_item(page);
    auto* frame = new FrameItem("frame1");
    scene.addItem(frame);
    layouts.add_managed_item(frame);
    // Appended by hand, because add_managed_item keeps an item in one layout at a time and so
    // cannot make a shared one.
    if (shared_with_default)
        layouts.layouts.first().items.append(LayoutItemRef{"page", "page1"});
    // A reference with no item behind it must not stop the removal of the others.
    layouts.get_layout_by_id(removed)->items.append(LayoutItemRef{"page", "missing page"});

    layouts.remove_layout(removed);
    QCOMPARE(layouts.get_layout_by_id(removed), nullptr);
    // Removing the current layout leaves none current; the default one does not step in.
    QCOMPARE(layouts.current_layout_id, std::nullopt);
    QCOMPARE(layouts._find_item_by_ref("page", "page1") != nullptr, page_kept);
    QCOMPARE(layouts._find_item_by_ref("frame", "frame1"), nullptr);
    // Only the kept page stays, with the overlay that draws its sample text.
    const QList<QGraphicsItem*> left = scene.items(Qt::AscendingOrder);
    // page is used only in the row that keeps it, because a removed page may no longer exist.
    // Ascending order lists the lowest item first, so the page comes before its overlay.
    QCOMPARE(left, page_kept ? QList<QGraphicsItem*>({page, page->content_overlay()}) : QList<QGraphicsItem*>());
}

void tst_LayoutManager::removal_goes_through_the_remover()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    PageItem* page = add_page(scene, "page1");
    layouts.add_managed_item(page);
    QList<QGraphicsItem*> removed;
    layouts.set_item_remover([&](QGraphicsItem* item) {
        removed << item;
        scene.removeItem(item);  // kept alive, as an undoable removal keeps it
    });
    layouts.remove_layout(DEFAULT_LAYOUT_ID);
    QCOMPARE(removed, QList<QGraphicsItem*>{page});
    QVERIFY(layouts.layouts.isEmpty());
    // removeItem hands ownership back to the caller, so the scene will not delete the page.
    delete page;
}

void tst_LayoutManager::renamed_item_keeps_its_references()
{
    QGraphicsScene scene;
    LayoutManager layouts(scene);
    PageItem* page = add_page(scene, "page1");
    layouts.add_managed_item(page);
    page->name = QStringLiteral("Title page");
    // The references hold names and still say page1 here, so a rename needs this call with the old
    // and the new name.
    layouts.update_item_ref(QStringLiteral("page1"), page->name);
    QCOMPARE(referenced_names(layouts.layouts.first()), QStringList{"page:Title page"});
    QCOMPARE(layouts._find_item_by_ref("page", "Title page"), page);
    // The type must fit as well as the name; base finds nothing either.
    QCOMPARE(layouts._find_item_by_ref("frame", "Title page"), nullptr);
    QCOMPARE(layouts._find_item_by_ref("base", "Title page"), nullptr);
}

void tst_LayoutManager::records_round_trip()
{
    // A braced list made up only of pairs that start with a string becomes an object, and other
    // lists become arrays, so items is an array of two objects.
    const ordered_json d{
        {"id", "layout_1"},
        {"name", "Chapters"},
        {"items", {{{"type", "spread"}, {"item_id", "spread1"}}, {{"type", "frame"}, {"item_id", "f"}}}},
        {"preview_settings", {{"font_size", 11}}},
        {"_fresh", true}};
    QCOMPARE(LayoutRecord::from_dict(d).to_dict(), d);
    // Each bad or missing value falls back by itself: the number 4 is no settings map and is
    // dropped, and without items and _fresh the list is empty and the flag false.
    const LayoutRecord lenient = LayoutRecord::from_dict(ordered_json{{"id", "x"}, {"preview_settings", 4}});
    QCOMPARE(lenient.preview_settings, std::nullopt);
    QVERIFY(!lenient.fresh);
    QVERIFY(lenient.items.isEmpty());
}

TORVEL_TEST_MAIN(tst_LayoutManager)
#include "tst_layout_manager.moc"
