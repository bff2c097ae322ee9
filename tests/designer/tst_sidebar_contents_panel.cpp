// Objective: the Design tab's content list creates, removes (after asking) and reorders contents
// and acts on a new row 100 ms after it appears; the book choice shows "None" for a book that is
// gone; layers get unique names, apply their tick on a click, and a removed layer comes back with
// its items by undo and goes again by redo; "Set Layer" moves a whole mind map, a group's
// children and takes the item out of the content it was in, from the sidebar row and from the
// canvas menu alike.
#include "designer_window_fixture.h"

#include "designer/connection_line.h"
#include "designer/custom_group.h"
#include "designer/layout_manager.h"
#include "designer/mind_map_items.h"
#include "designer/page_tables.h"
#include "designer/sidebar_contents_panel.h"
#include "model/project.h"
#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

namespace {

// Drives the contents and layers panel of a real designer window and checks two sides of each
// action against each other: what the panel's lists show, and what the content manager, the items'
// tags and the undo stack hold. Tests call the panel's methods directly or send Qt's own events
// and signals, then compare both sides. Questions to the user are answered from a queue filled
// beforehand. The 100 ms wait is stepped through with a manual clock, so no test sleeps.
struct PanelFixture : DesignerWindowFixture {
    // Built from the base struct's window, so it has to stay in the derived struct: bases are
    // constructed before members and destroyed after them, which keeps the window alive for the
    // panel's whole life.
    ContentsLayersPanel panel{*window, StructureDisplayNames()};

    PanelFixture() { panel.show(); }
    ContentManager& contents() const { return *window->content_manager; }
    // Looked up anew on each call, so it follows a change of the current content. It dereferences
    // without a check, so a current content must exist. A test that creates another content and
    // still needs the earlier one has to fetch that by id.
    ContentRecord& content() const { return *contents().current_content(); }
    // Reads what the rows display, which is not always what is stored: after a clash the row can
    // still show the typed "Layer 1" while the layer is named "Layer 11".
    QStringList row_texts(const QListWidget& list) const
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts.append(list.item(i)->text());
        return texts;
    }
    // Names in stored order, so comparing them with row_texts() also checks that list and storage
    // are sorted alike. std::as_const makes the loop use const iterators, which keeps an
    // implicitly shared Qt list from detaching.
    QStringList content_names() const
    {
        QStringList names;
        for (const ContentRecord& record : std::as_const(contents().contents))
            names.append(record.name);
        return names;
    }
    // A second layer, chosen in the list.
    QString add_layer()
    {
        // The id is taken from the end of the current content's layers, so this helper relies on
        // create_layer() appending the new layer there.
        panel.create_layer();
        return content().layers.last().id;
    }
};

}  // namespace

class tst_SidebarContentsPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    // Qt Test runs this before each test function and each data row. Tests compare the number of
    // shown prompts with exact values such as 1, so every run has to start with an empty record
    // and no left-over answers.
    void init() { prompts_ = &ScriptedPrompts::install(); }
    // Runs after each test even when a check failed and returned early, so the clock is dealt with
    // here and not at the end of the tests that install one.
    void cleanup() { install_clock(nullptr); }
    void created_content_opens_for_renaming_and_activates_after_100_ms();
    void row_being_renamed_is_stored_by_a_save();
    void removing_a_content_asks_first_data();
    void removing_a_content_asks_first();
    void contents_move_up_and_down();
    void book_choice_shows_none_for_a_book_that_is_gone();
    void layer_names_made_unique_data();
    void layer_names_made_unique();
    void layers_renamed_alike_end_different();
    void new_layers_count_on_from_the_highest_number();
    void clicked_layer_applies_its_tick();
    void removed_layer_comes_back_by_undo_with_its_items();
    void set_layer_takes_mind_map_and_group_along();
    void set_layer_leaves_the_content_the_item_was_in();
    void set_layer_row_shows_the_first_items_layer_quietly();
    void canvas_menu_moves_the_selection_the_same_way();

private:
    // Answers are queued here before the action that asks, and the questions are read back from it
    // afterwards.
    ScriptedPrompts* prompts_ = nullptr;
};

// Everything up to the open editor must hold before any time passes; only showing the layout
// waits. The steps of 99 ms and 1 ms pin the limit itself, so a shorter or a longer delay fails.
void tst_SidebarContentsPanel::created_content_opens_for_renaming_and_activates_after_100_ms()
{
    // Installed before the fixture, so the window and the panel come up with the manual clock
    // already in place.
    ManualClock& clock = ManualClock::install();
    PanelFixture f;
    // Starting with no layout shown makes the later switch to the created content's layout plain
    // to see.
    f.window->layout_manager->switch_layout(std::nullopt);

    f.panel.create_content();
    QCOMPARE(f.contents().contents.size(), 2);
    const ContentRecord& created = f.contents().contents.last();
    QCOMPARE(f.contents().current_content_id, created.id);
    QCOMPARE(f.panel.contents_list()->currentRow(), 1);
    // The list's in-place editor is a line edit somewhere below the list widget; findChild()
    // searches all levels, so finding one means the row is open for renaming.
    const auto* editor = f.panel.contents_list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), created.name);

    // The row is acted on as if clicked only once 100 ms have passed: its layout is shown.
    clock.advance(std::chrono::milliseconds(99));
    QCOMPARE(f.window->layout_manager->current_layout_id, std::nullopt);
    clock.advance(std::chrono::milliseconds(1));
    QCOMPARE(f.window->layout_manager->current_layout_id, created.layout_id);
}

// A save while the new row's editor is still open takes the typed name.
void tst_SidebarContentsPanel::row_being_renamed_is_stored_by_a_save()
{
    PanelFixture f;
    f.panel.create_content();
    auto* editor = f.panel.contents_list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The editor opens with the old name in it. Selecting it first makes the typed keys replace
    // that name and not extend it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Back Cover"));
    // Between typing and storing, the two sides differ on purpose: an edit is waiting, and the
    // content still has its old name.
    QVERIFY(f.window->sidebar_edits.any_waiting());
    QCOMPARE(f.content().name, QStringLiteral("Content 1"));

    // No Return key and no loss of focus comes before this, so storing must fetch the text out of
    // the open editor by itself.
    f.window->sidebar_edits.store_all();
    QCOMPARE(f.content().name, QStringLiteral("Back Cover"));
    QVERIFY(!f.window->sidebar_edits.any_waiting());
}

// The fixture's own content and the created one make two, so Yes leaves 1 and No leaves 2.
void tst_SidebarContentsPanel::removing_a_content_asks_first_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("contents_left");
    QTest::newRow("yes removes") << QMessageBox::Yes << 1;
    QTest::newRow("no keeps") << QMessageBox::No << 2;
}

void tst_SidebarContentsPanel::removing_a_content_asks_first()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, contents_left);
    PanelFixture f;
    RectItem* kept_in_scene = nullptr;
    f.panel.create_content();
    // The name is copied now because the record is gone after a Yes, and the question's text is
    // compared only then.
    const QString created = f.contents().contents.last().name;
    // Added after the new content became current, so the rectangle is drawn while the content that
    // may be removed is the chosen one.
    kept_in_scene = f.add_rect(QPointF(10, 10));
    // Must be queued before remove_content(), which asks its question while it runs.
    prompts_->answers.enqueue(answer);

    f.panel.remove_content();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Remove Content"));
    QCOMPARE(prompts_->shown.first().text, QStringLiteral("Remove '%1'?").arg(created));
    QCOMPARE(f.contents().contents.size(), contents_left);
    QCOMPARE(f.panel.contents_list()->count(), contents_left);
    // The items stay in the scene either way.
    QCOMPARE(kept_in_scene->scene(), &f.scene());
    // Removing the current content must not leave its id behind as the current one; the choice
    // falls back to the default content.
    if (contents_left == 1)
        QCOMPARE(f.contents().current_content_id, DEFAULT_CONTENT_ID);
}

// With contents A, B, C and C current, the moves give A C B, then C A B, then no change at the
// top, and after the move down A C B again.
void tst_SidebarContentsPanel::contents_move_up_and_down()
{
    PanelFixture f;
    f.panel.create_content();
    f.panel.create_content();
    const QStringList before = f.content_names();
    // The content created last is also the current row, and move_content() works on that row.
    const QString moved = before.last();

    f.panel.move_content(-1);
    QCOMPARE(f.content_names(), QStringList({before[0], moved, before[1]}));
    QCOMPARE(f.row_texts(*f.panel.contents_list()), f.content_names());
    // The current row has to travel with the content, or the next move would shift its neighbour
    // instead.
    QCOMPARE(f.panel.contents_list()->currentItem()->text(), moved);

    f.panel.move_content(-1);
    f.panel.move_content(-1);  // at the top: nothing
    QCOMPARE(f.content_names(), QStringList({moved, before[0], before[1]}));
    QCOMPARE(f.panel.contents_list()->currentRow(), 0);

    f.panel.move_content(1);
    QCOMPARE(f.content_names(), QStringList({before[0], moved, before[1]}));
}

void tst_SidebarContentsPanel::book_choice_shows_none_for_a_book_that_is_gone()
{
    // Declared before the fixture, which keeps a pointer to it through the host; locals are
    // destroyed in reverse order, so the project outlives that pointer.
    Project project;
    project.books.append(std::make_shared<Book>(QStringLiteral("Second Saga")));
    project.books.append(std::make_shared<Book>(QString()));
    PanelFixture f;
    f.host.project = &project;
    f.panel.refresh_book_combo();
    QComboBox& books = *f.panel.book_combo();
    // "None" plus three books: a new project already has one book before the two appended here.
    // books[i] therefore stands at entry i + 1, and the untitled books[2] at entry 3 is shown by
    // its place, as "Book 3".
    QCOMPARE(books.count(), 4);
    QCOMPARE(books.itemText(0), QStringLiteral("None"));
    QCOMPARE(books.itemText(2), QStringLiteral("Second Saga"));
    QCOMPARE(books.itemText(3), QStringLiteral("Book 3"));

    books.setCurrentIndex(2);
    // Qt sends activated() only when a user picks an entry, not for setCurrentIndex(), so the test
    // sends it itself.
    emit books.activated(2);
    QCOMPARE(f.content().book_id, project.books[1]->id);

    // The content still carries the id of the book taken out here, so the refresh meets an id that
    // matches no book and has to fall back to entry 0.
    project.books.removeAt(1);
    f.panel.refresh_contents_list();
    QCOMPARE(books.currentText(), QStringLiteral("None"));
    QCOMPARE(books.currentIndex(), 0);
}

// A clash puts a counter directly in front of the last word, or after a blank if there is only one
// word. "Layer 1" splits into "Layer " and "1", so the first try is "Layer 11"; if that is taken
// too, the counter 2 gives "Layer 21". In the same way "Back Cover Art" becomes "Back Cover 1Art".
void tst_SidebarContentsPanel::layer_names_made_unique_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("result");
    QTest::newRow("free name kept") << "Sketch" << QStringList{"Layer 1"} << "Sketch";
    QTest::newRow("second layer 1") << "Layer 1" << QStringList{"Layer 1"} << "Layer 11";
    QTest::newRow("no blank") << "Notes" << QStringList{"Notes"} << "Notes 1";
    QTest::newRow("number taken before") << "Layer 1" << QStringList{"Layer 1", "Layer 11"} << "Layer 21";
    QTest::newRow("stem of several words") << "Back Cover Art" << QStringList{"Back Cover Art"} << "Back Cover 1Art";
}

void tst_SidebarContentsPanel::layer_names_made_unique()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, others);
    // QTEST compares with the "result" column of the current data row. The third list has one
    // entry more than the second, "Renamed", which clashes with none of the names.
    QTEST(unique_layer_name(typed, others, others + QStringList{QStringLiteral("Renamed")}), "result");
}

void tst_SidebarContentsPanel::layers_renamed_alike_end_different()
{
    PanelFixture f;
    f.add_layer();
    QListWidget& layers = *f.panel.layers_list();
    QCOMPARE(f.row_texts(layers), QStringList({"Layer 1", "Layer 2"}));

    // Setting an item's text makes the list send itemChanged at once, the same signal as after an
    // in-place edit, so the stored name can be checked on the next line.
    layers.item(1)->setText(QStringLiteral("Layer 1"));
    QCOMPARE(f.content().layers[1].name, QStringLiteral("Layer 11"));
    QVERIFY(f.content().layers[0].name != f.content().layers[1].name);

    // A tick on the row that still shows the typed text renames nothing.
    layers.item(1)->setCheckState(Qt::Unchecked);
    // A tick sends itemChanged as well, so the panel has to tell a changed tick from a changed
    // name.
    QCOMPARE(f.content().layers[1].name, QStringLiteral("Layer 11"));

    // An empty name is ignored.
    layers.item(0)->setText(QStringLiteral("   "));
    QCOMPARE(f.content().layers[0].name, QStringLiteral("Layer 1"));
}

void tst_SidebarContentsPanel::new_layers_count_on_from_the_highest_number()
{
    QCOMPARE(next_layer_name({}), QStringLiteral("Layer 1"));
    // Only names made of "Layer", a blank and a number count: 4 and 11 do, "Notes 30" and "Layers
    // 50" do not, so the next number is 11 + 1 = 12.
    QCOMPARE(next_layer_name({"Layer 4", "Layer 11", "Notes 30", "Layers 50"}), QStringLiteral("Layer 12"));

    PanelFixture f;
    const QString id = f.add_layer();
    // The pattern is anchored at both ends: the prefix and exactly eight lower-case hex digits,
    // nothing more.
    QVERIFY(QRegularExpression(QStringLiteral("^layer_[0-9a-f]{8}$")).match(id).hasMatch());
    const LayerRecord& created = f.content().layers.last();
    QCOMPARE(created.name, QStringLiteral("Layer 2"));
    QCOMPARE(created.persistence, QStringLiteral("Book"));
    QVERIFY(created.is_visible() && !created.is_locked());
    // The new row is current and chosen: new items go there.
    QCOMPARE(f.panel.selected_layer_id(), id);
    QCOMPARE(f.contents().current_layer_id, id);
    QCOMPARE(f.panel.layers_list()->currentRow(), 1);
}

void tst_SidebarContentsPanel::clicked_layer_applies_its_tick()
{
    PanelFixture f;
    RectItem* rect = f.add_rect(QPointF(20, 20));
    QVERIFY(rect->isVisible());
    QListWidget& layers = *f.panel.layers_list();
    layers.item(0)->setCheckState(Qt::Unchecked);

    const QRect row_rect = layers.visualItemRect(layers.item(0));
    // The click lands in the middle of the row, away from the check box, so it picks the row
    // without turning the tick back on.
    QTest::mouseClick(layers.viewport(), Qt::LeftButton, {}, row_rect.center());
    QVERIFY(!f.content().layers[0].is_visible());
    QVERIFY(!rect->isVisible());
    QCOMPARE(f.panel.selected_layer_id(), DEFAULT_LAYER_ID);

    layers.item(0)->setCheckState(Qt::Checked);
    // The way back calls the slot directly with the row number, so applying a tick does not depend
    // on a mouse event.
    f.panel.on_layer_selected(0);
    QVERIFY(rect->isVisible());
}

void tst_SidebarContentsPanel::removed_layer_comes_back_by_undo_with_its_items()
{
    PanelFixture f;
    const QString layer = f.add_layer();
    RectItem* first = f.add_rect(QPointF(10, 10));
    RectItem* second = f.add_rect(QPointF(200, 10));
    RectItem* other_layer = new RectItem(QRectF(0, 0, 30, 30));
    f.scene().addItem(other_layer);
    // A control item in the default layer: it has to stay in the scene through removal, undo and
    // redo.
    f.contents().add_managed_item(other_layer, DEFAULT_LAYER_ID);
    QCOMPARE(content_tag(*first)->layer_id, layer);

    f.panel.remove_layer();
    // Removing the layer and both its items must be a single undo step, or one undo would bring
    // back only part of it.
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.undoText(), QStringLiteral("Remove Items"));
    // The removed items are still read here and below, so whatever holds the removal must keep
    // them alive while they are outside the scene.
    QVERIFY(!first->scene() && !second->scene());
    QCOMPARE(other_layer->scene(), &f.scene());
    QVERIFY(!f.content().has_layer(layer));
    QVERIFY(!f.content().item_ref(first->id));
    QCOMPARE(f.row_texts(*f.panel.layers_list()), QStringList({"Layer 1"}));
    QCOMPARE(f.panel.selected_layer_id(), DEFAULT_LAYER_ID);

    f.undo_stack.undo();
    QCOMPARE(f.content().layers.size(), 2);
    // The layer returns at its old place and with its old id, which the items' references need in
    // order to match again.
    QCOMPARE(f.content().layers[1].id, layer);
    QCOMPARE(f.row_texts(*f.panel.layers_list()), QStringList({"Layer 1", "Layer 2"}));
    for (RectItem* item : {first, second}) {
        QCOMPARE(item->scene(), &f.scene());
        QVERIFY(item->isVisible());
        QCOMPARE(f.content().item_ref(item->id)->layer_id, layer);
    }

    f.undo_stack.redo();
    QVERIFY(!first->scene() && !second->scene());
    QVERIFY(!f.content().has_layer(layer));
    QCOMPARE(f.row_texts(*f.panel.layers_list()), QStringList({"Layer 1"}));
    QVERIFY(other_layer->isVisible());
}

void tst_SidebarContentsPanel::set_layer_takes_mind_map_and_group_along()
{
    PanelFixture f;
    auto* root = new MindMapNode(QStringLiteral("Hero"));
    f.scene().addItem(root);
    MindMapNode* child = root->add_child(QStringLiteral("Quest"));
    MindMapNode* grandchild = child->add_child(QStringLiteral("Dragon"));
    auto* group = new CustomGroup;
    auto* inside = new RectItem(QRectF(0, 0, 20, 20));
    group->addToGroup(inside);
    f.scene().addItem(group);
    // Connections are listed too because they are managed items with a tag and a reference of
    // their own; left behind, they would stay in the old layer while their nodes move.
    const QList<QGraphicsItem*> managed{root,  child, grandchild, child->connection, grandchild->connection,
                                        group, inside};
    for (QGraphicsItem* item : managed)
        f.contents().add_managed_item(item, DEFAULT_LAYER_ID);
    const QString layer = f.add_layer();

    f.scene().clearSelection();
    // Only the outermost node and the group itself are selected. The change therefore has to reach
    // up to the root and its other parts, and down into the group.
    grandchild->setSelected(true);
    group->setSelected(true);
    move_selection_to_layer(*f.window, layer);
    for (QGraphicsItem* item : managed) {
        // The cast reaches the id, which the graphics item type lacks. The result is used
        // unchecked, so everything in the list must be a BaseItem.
        const auto* design = dynamic_cast<BaseItem*>(item);
        // The layer is recorded twice, in the item's tag and in the content's reference, and both
        // have to agree after a move.
        QCOMPARE(content_tag(*item)->layer_id, layer);
        QCOMPARE(f.content().item_ref(design->id)->layer_id, layer);
    }
}

void tst_SidebarContentsPanel::set_layer_leaves_the_content_the_item_was_in()
{
    PanelFixture f;
    RectItem* rect = f.add_rect(QPointF(10, 10));
    f.panel.create_content();
    // The created content is current from here on, while the rectangle still belongs to the
    // default one.
    ContentRecord& created = f.content();
    QVERIFY(f.contents().get_content_by_id(DEFAULT_CONTENT_ID)->item_ref(rect->id));

    set_item_layer(f.contents(), {rect}, created.layers.first().id);
    QVERIFY(!f.contents().get_content_by_id(DEFAULT_CONTENT_ID)->item_ref(rect->id));
    QCOMPARE(created.item_ref(rect->id)->layer_id, created.layers.first().id);
    QCOMPARE(*content_tag(*rect), (ContentTag{created.id, created.layers.first().id}));

    // A layer of another content, or none, moves nothing.
    set_item_layer(f.contents(), {rect}, DEFAULT_LAYER_ID);
    set_item_layer(f.contents(), {rect}, QString());
    QCOMPARE(content_tag(*rect)->content_id, created.id);
}

void tst_SidebarContentsPanel::set_layer_row_shows_the_first_items_layer_quietly()
{
    PanelFixture f;
    RectItem* rect = f.add_rect(QPointF(10, 10));
    const QString layer = f.add_layer();
    set_item_layer(f.contents(), {rect}, layer);
    SetLayerRow row(*f.window);
    // Connected before fill(), so a signal sent while filling would be counted. Showing an item's
    // layer must not look like choosing one, or selecting an item could already move it.
    QSignalSpy changes(row.combo(), &QComboBox::currentIndexChanged);

    row.fill({rect});
    QCOMPARE(row.combo()->count(), 2);
    QCOMPARE(row.combo()->currentData().toString(), layer);
    QCOMPARE(changes.count(), 0);

    rect->setSelected(true);
    row.combo()->setCurrentIndex(0);
    // Like activated(), this signal comes from Qt only for a user's choice, so setting the index
    // alone is not enough.
    emit row.combo()->textActivated(row.combo()->currentText());
    QCOMPARE(content_tag(*rect)->layer_id, DEFAULT_LAYER_ID);
}

void tst_SidebarContentsPanel::canvas_menu_moves_the_selection_the_same_way()
{
    PanelFixture f;
    auto* root = new MindMapNode(QStringLiteral("Hero"));
    f.scene().addItem(root);
    MindMapNode* child = root->add_child(QStringLiteral("Quest"));
    for (QGraphicsItem* item : QList<QGraphicsItem*>{root, child, child->connection})
        f.contents().add_managed_item(item, DEFAULT_LAYER_ID);
    f.add_layer();
    f.scene().clearSelection();
    // Only the root is selected, so the child and its connection have to follow through the mind
    // map.
    root->setSelected(true);

    const QPoint on_root = f.canvas().mapFromScene(root->sceneBoundingRect().center());
    // The menu is built but never opened, so nothing waits for input. The caller owns it, and its
    // submenu and actions are valid only as long as this pointer lives.
    const std::unique_ptr<QMenu> menu = f.canvas().build_context_menu(on_root, {});
    QVERIFY(menu);
    QMenu* layers = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QStringLiteral("Set Layer"))
            layers = action->menu();
    QVERIFY(layers);
    // Entries follow the stored order of the layers, so index 1 is the layer added above.
    layers->actions().at(1)->trigger();
    const QString layer = f.content().layers[1].id;
    for (QGraphicsItem* item : QList<QGraphicsItem*>{root, child, child->connection})
        QCOMPARE(content_tag(*item)->layer_id, layer);
}

// The test class carries Q_OBJECT and is defined in a source file, so moc's output has to be
// included after it, as the next line does; without it the program does not link.
TORVEL_TEST_MAIN(tst_SidebarContentsPanel)
#include "tst_sidebar_contents_panel.moc"
