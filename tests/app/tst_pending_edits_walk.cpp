// Objective: every field of the window that holds the writer's words until a later moment (leaving
// it, a timer, Return) gives them up to Save and Close. Each row brings one such field up in the
// real window on a small project opened from its file and types into it: a real Ctrl+S with the
// focus still in the field writes the words into the file, read back as a project; while the words
// wait the project counts as unsaved, and closing the window instead asks about the changes.
#include "app/designer_tab_host.h"
#include "app/designer_widget.h"
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/styles_editor_host.h"
#include "atlas/atlas_fields_panel.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/gallery_widget.h"
#include "atlas/inventory_app.h"
#include "atlas/sources_preview_pane.h"
#include "atlas/table_preview_page.h"
#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/dynamic_text_item.h"
#include "designer/frame_item.h"
#include "designer/page_item.h"
#include "designer/paste_safe_widgets.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/sidebar_design_sections.h"
#include "designer/sidebar_layout_panel.h"
#include "designer/draw_main_window.h"
#include "designer/text_items.h"
#include "finder/finder_dialog.h"
#include "model/compass_sections.h"
#include "model/project_container.h"
#include "model/source_items.h"
#include "model/style_files.h"
#include "platform/clock.h"
#include "platform/json_text.h"
#include "model/story_object.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "mindmap/mindmap_inline_editor.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/card_editor_panel.h"
#include "mindmap/mindmap_sidebar.h"
#include "mindmap/mindmap_view.h"
#include "planning/planner_heading_row.h"
#include "planning/scene_box.h"
#include "publishing/collapsible_section.h"
#include "publishing/publisher_widget.h"
#include "publishing/style_settings_panel.h"
#include "publishing/styles_editor.h"
#include "mindmap/story_node.h"
#include "mindmap/structural_inspector_panel.h"
#include "mindmap/auto_grow_summary_edit.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/manual_clock.h"
#include "support/outliner_rows.h"
#include "support/story_builders.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/compass_card.h"
#include "writer/compass_controller.h"
#include "writer/compass_panel.h"
#include "writer/compass_text_edit.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QGraphicsScene>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QtTest>

#include <functional>

namespace {

const QString WORD = QStringLiteral("tidewater");
constexpr int WAIT_MS = 5000;

// The story every row starts from: book "Saga", act "A1", chapter "C1" with the scenes "S1"
// (a summary, notes and the card "a", tagged "fog") and "S2", the Sources folder "Research"
// with a note and a table, and the Atlas's "fog" a Location with the custom fields "Climate" and
// "History". Fields start with text, as loading text is what may leave a field looking edited.
Project walk_story()
{
    Project project;
    auto book = std::make_shared<Book>(QStringLiteral("Saga"));
    book->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2"})})};
    project.books = {book};
    const std::shared_ptr<Scene> first = project.get_flat_scenes().first();
    first->summary = QStringLiteral("Low tide.");
    first->notes = QStringLiteral("Gulls.");
    first->cards = story_cards({"a"});
    first->cards.first()->tags = {QStringLiteral("fog")};
    // The compass shows the scene's notes too.
    project.compass_settings = merge_compass_settings(
        ordered_json{{"sections", ordered_json::array({ordered_json{{"key", "notes"}, {"visible", true}}})}});
    project.gallery_albums.edit()["Research"] =
        ordered_json::array({new_source_item(SOURCE_NOTE, QStringLiteral("Harbour")),
                             new_source_item(SOURCE_TABLE, QStringLiteral("Tides"))});
    project.atlas.category("Location")->template_fields = {{.type = "text", .label = "Climate"},
                                                           {.type = "textarea", .label = "History"}};
    AtlasItem& fog = project.add_or_get_tag("fog", "Location", QStringLiteral("Fog"));
    fog.custom_fields = {{"Climate", "Damp"}, {"History", "Old."}};
    return project;
}

QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

bool wait_for(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, WAIT_MS); }

std::shared_ptr<Scene> first_scene(const Project& project) { return project.get_flat_scenes().first(); }
std::shared_ptr<Chapter> first_chapter(const Project& project) { return project.books[0]->acts[0]->chapters[0]; }
std::shared_ptr<Card> first_card(const Project& project) { return first_scene(project)->cards.first(); }

// The tab's page once its lazy placeholder has been replaced; none when it never was.
QWidget* show_tab(MainWindow& window, const QString& key)
{
    window.tabs()->setCurrentWidget(window.tab_page(key));
    if (!wait_for([&] { return !qobject_cast<LazyTabPlaceholder*>(window.tab_page(key)); }))
        return nullptr;
    return window.tab_page(key);
}

// Gives `field` the focus; none when it cannot take it.
QWidget* focused(QWidget* field)
{
    if (!field)
        return nullptr;
    field->setFocus();
    return wait_for([field] { return field->hasFocus(); }) ? field : nullptr;
}

template <typename Edit>
QWidget* focused_at_end(Edit* field)
{
    if (field)
        field->moveCursor(QTextCursor::End);
    return focused(field);
}

QWidget* focused_at_end(QLineEdit* field)
{
    if (field)
        field->end(false);
    return focused(field);
}

// ---- the mind map ----

MindmapTab* map_with_node(MainWindow& window, const QString& model_id)
{
    if (!show_tab(window, QStringLiteral("bubbles")))
        return nullptr;
    MindmapTab* tab = window.mindmap_page();
    return wait_for([&] { return tab->node(model_id) && !tab->rebuilding_in_stages(); }) ? tab : nullptr;
}

// Selects the node alone, as a click would, and waits for the sidebar to follow.
MindmapSidebar* sidebar_showing(MainWindow& window, const QString& model_id)
{
    MindmapTab* tab = map_with_node(window, model_id);
    if (!tab)
        return nullptr;
    // The map first follows the outliner's choice, the scene the Writer shows.
    MindmapSidebar* sidebar = tab->sidebar();
    const QString outliner_choice = window.components().writer.current_scene()->id;
    if (!wait_for([&] { return story_id(sidebar->inspector()->object()) == outliner_choice; }))
        return nullptr;
    tab->canvas()->clearSelection();
    tab->node(model_id)->setSelected(true);
    const bool shown = wait_for([&] {
        const std::shared_ptr<Card>& card = sidebar->card_editor()->card();
        return story_id(sidebar->inspector()->object()) == model_id || (card && card->id == model_id);
    });
    return shown ? sidebar : nullptr;
}

QWidget* map_scene_summary(MainWindow& window)
{
    MindmapSidebar* sidebar = sidebar_showing(window, first_scene(window.session().project())->id);
    return sidebar ? focused_at_end(sidebar->inspector()->summary_edit()) : nullptr;
}

QWidget* map_scene_notes(MainWindow& window)
{
    MindmapSidebar* sidebar = sidebar_showing(window, first_scene(window.session().project())->id);
    return sidebar ? focused_at_end(sidebar->inspector()->notes_edit()) : nullptr;
}

QWidget* map_card_text(MainWindow& window)
{
    MindmapSidebar* sidebar = sidebar_showing(window, first_card(window.session().project())->id);
    return sidebar ? focused_at_end(sidebar->card_editor()->text_edit()) : nullptr;
}

QWidget* map_card_tags(MainWindow& window)
{
    MindmapSidebar* sidebar = sidebar_showing(window, first_card(window.session().project())->id);
    return sidebar ? focused_at_end(sidebar->card_editor()->tags_line()) : nullptr;
}

// A node's name or card text edited in place: the keys go to the map's view, which hands them to
// the editor on the canvas.
QWidget* map_in_place(MainWindow& window, const QString& id)
{
    MindmapTab* tab = map_with_node(window, id);
    if (!tab || !focused(tab->view()))
        return nullptr;
    StoryNode* node = tab->node(id);
    node->start_inline_edit();
    const bool open = wait_for([node] { return node->inline_editor() && node->inline_editor()->widget()->hasFocus(); });
    return open ? tab->view() : nullptr;
}

QWidget* map_bubble_name(MainWindow& window)
{
    return map_in_place(window, first_scene(window.session().project())->id);
}

QWidget* map_card_in_place(MainWindow& window)
{
    return map_in_place(window, first_card(window.session().project())->id);
}

// ---- the Planner ----

template <typename Row, typename Match>
Row* planner_widget(MainWindow& window, Match&& match)
{
    QWidget* planner = show_tab(window, QStringLiteral("planner"));
    if (!planner)
        return nullptr;
    Row* found = nullptr;
    wait_for([&] {
        for (Row* row : planner->findChildren<Row*>())
            if (match(*row) && row->isVisible())
                found = row;
        return found != nullptr;
    });
    return found;
}

QWidget* planner_scene_name(MainWindow& window)
{
    const std::shared_ptr<Scene> scene = first_scene(window.session().project());
    SceneBox* box = planner_widget<SceneBox>(window, [&](const SceneBox& candidate) { return candidate.scene == scene; });
    if (!box)
        return nullptr;
    box->_begin_inline_rename();
    return focused(box->rename_editor());
}

QWidget* planner_chapter_name(MainWindow& window)
{
    const std::shared_ptr<Chapter> chapter = first_chapter(window.session().project());
    PlannerHeadingRow* row = planner_widget<PlannerHeadingRow>(
        window, [&](const PlannerHeadingRow& candidate) { return candidate.chapter() == chapter; });
    if (!row)
        return nullptr;
    row->_begin_chapter_inline_rename();
    return focused(row->rename_editor());
}

// ---- the Writer ----

bool writer_showing(MainWindow& window, const OutlineObject& object)
{
    if (!show_tab(window, QStringLiteral("writer")))
        return false;
    window.outliner()->setCurrentIndex(window.context().outliner_model()._find_index(object));
    return true;
}

QWidget* writer_book_text(MainWindow& window)
{
    const std::shared_ptr<Scene> scene = first_scene(window.session().project());
    if (!writer_showing(window, OutlineObject(scene)) || window.components().writer.current_scene() != scene)
        return nullptr;
    return focused_at_end(window.components().writer.page()->book_editor->editor);
}

QWidget* writer_index_card_title(MainWindow& window)
{
    if (!writer_showing(window, OutlineObject(first_chapter(window.session().project()))))
        return nullptr;
    IndexCardView* view = nullptr;
    wait_for([&] { return (view = window.components().writer.shown_index_card_view()) != nullptr; });
    return view ? focused_at_end(static_cast<QLineEdit*>(view->item_title)) : nullptr;
}

QWidget* continuous_block(MainWindow& window)
{
    const std::shared_ptr<Scene> scene = first_scene(window.session().project());
    if (!writer_showing(window, OutlineObject(scene)))
        return nullptr;
    window.components().writer._set_display_scope(QStringLiteral("Chapter"));
    SceneBlockWidget* block = nullptr;
    wait_for([&] {
        AggregateView* view = window.components().writer.aggregate_view();
        block = view ? view->built_block_of(scene.get()) : nullptr;
        return block && block->inner() && block->isVisible();
    });
    return block ? focused_at_end(block->inner()) : nullptr;
}

// ---- the outliner ----

// The scene's row renamed in place.
QWidget* outliner_scene_name(MainWindow& window)
{
    const std::shared_ptr<Scene> scene = first_scene(window.session().project());
    return open_row_name_editor(*window.outliner(),
                                window.context().outliner_model()._find_index(OutlineObject(scene)));
}

// ---- the compass ----

CompassPanel* compass_for_first_scene(MainWindow& window)
{
    const std::shared_ptr<Scene> scene = first_scene(window.session().project());
    if (!writer_showing(window, OutlineObject(scene)))
        return nullptr;
    CompassPanel* panel = nullptr;
    wait_for([&] {
        panel = window.components().compass.cards_panel;
        return panel && panel->scene() == scene && panel->isVisible();
    });
    return panel;
}

QWidget* compass_named(MainWindow& window, const QString& name)
{
    CompassPanel* panel = compass_for_first_scene(window);
    return panel ? focused_at_end(panel->findChild<CompassTextEdit*>(name)) : nullptr;
}

QWidget* compass_scene_summary(MainWindow& window) { return compass_named(window, QStringLiteral("scene_summary")); }
QWidget* compass_notes(MainWindow& window) { return compass_named(window, QStringLiteral("notes")); }

QWidget* compass_card_text(MainWindow& window)
{
    CompassPanel* panel = compass_for_first_scene(window);
    if (!panel)
        return nullptr;
    const std::shared_ptr<Card> card = first_card(window.session().project());
    for (CompassCard* shown : panel->findChildren<CompassCard*>())
        if (shown->card() == card)
            return focused_at_end(shown->editor());
    return nullptr;
}

// ---- Sources ----

const ordered_json& research_item(const Project& project, std::size_t index)
{
    return json_array(project.gallery_albums.read(), "Research").at(index);
}

// The Sources tab showing the Research folder's item alone; none when it does not show.
GalleryWidget* sources_showing(MainWindow& window, std::size_t index)
{
    if (!show_tab(window, QStringLiteral("sources")))
        return nullptr;
    GalleryWidget* gallery = window.gallery_page();
    const QString id = json_string(research_item(window.session().project(), index), "id");
    if (!gallery->select_source_item(QStringLiteral("Research"), id)
        || !wait_for([gallery, id] { return gallery->preview()->shown_id() == id; }))
        return nullptr;
    return gallery;
}

QWidget* sources_item_tags(MainWindow& window)
{
    GalleryWidget* gallery = sources_showing(window, 0);
    return gallery ? focused_at_end(gallery->tags_field()) : nullptr;
}

// The table's first cell opened for typing, as a double-click opens it.
QWidget* sources_table_cell(MainWindow& window)
{
    GalleryWidget* gallery = sources_showing(window, 1);
    if (!gallery)
        return nullptr;
    QTableWidget* grid = gallery->preview()->table_page()->grid();
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    QLineEdit* cell = nullptr;
    wait_for([&] { return (cell = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr; });
    return cell;
}

// ---- Atlas ----

// The Atlas showing the profile of the card's tag "fog"; none when it does not show.
InventoryApp* atlas_showing_fog(MainWindow& window)
{
    if (!show_tab(window, QStringLiteral("atlas")))
        return nullptr;
    InventoryApp* atlas = window.atlas_page();
    return atlas->select_tag(QStringLiteral("fog")) ? atlas : nullptr;
}

// The name editor the pencil opens beside the name.
QWidget* atlas_item_name(MainWindow& window)
{
    InventoryApp* atlas = atlas_showing_fog(window);
    if (!atlas)
        return nullptr;
    atlas->profile()->name_edit_button()->click();
    return focused_at_end(atlas->profile()->name_editor());
}

QWidget* atlas_item_tag(MainWindow& window)
{
    InventoryApp* atlas = atlas_showing_fog(window);
    return atlas ? focused_at_end(atlas->profile()->tag_field()) : nullptr;
}

// The input of the custom field on the shown profile's Profile Details panel, focused.
QWidget* focused_custom_field(InventoryApp& atlas, const QString& label)
{
    for (AtlasPanel* panel : atlas.profile_panels()->panels())
        if (auto* fields = qobject_cast<AtlasFieldsPanel*>(panel)) {
            QWidget* input = fields->input_of(label);
            if (auto* line = qobject_cast<QLineEdit*>(input))
                return focused_at_end(line);
            return focused_at_end(qobject_cast<QPlainTextEdit*>(input));
        }
    return nullptr;
}

QWidget* atlas_custom_field(MainWindow& window, const QString& label)
{
    InventoryApp* atlas = atlas_showing_fog(window);
    return atlas ? focused_custom_field(*atlas, label) : nullptr;
}

QWidget* atlas_custom_line(MainWindow& window) { return atlas_custom_field(window, QStringLiteral("Climate")); }
QWidget* atlas_custom_text_area(MainWindow& window) { return atlas_custom_field(window, QStringLiteral("History")); }

// The item's tag typed anew as "mist" and left for the Climate field, which renames the item.
QWidget* atlas_custom_line_after_renaming(MainWindow& window)
{
    InventoryApp* atlas = atlas_showing_fog(window);
    QLineEdit* tag = atlas ? atlas->profile()->tag_field() : nullptr;
    if (!focused(tag))
        return nullptr;
    tag->selectAll();
    QTest::keyClicks(tag, QStringLiteral("mist"));
    if (!focused_custom_field(*atlas, QStringLiteral("Climate"))
        || !wait_for([&] { return window.session().project().atlas.items.contains(QStringLiteral("mist")); }))
        return nullptr;
    // The rename may have rebuilt the panels: the writer clicks into the Climate field shown now.
    return focused_custom_field(*atlas, QStringLiteral("Climate"));
}

// The designer of the shown Designer tab, once the project's design is in it.
DrawMainWindow* designer_with_design(MainWindow& window)
{
    auto* page = qobject_cast<DesignerWidget*>(show_tab(window, QStringLiteral("designer")));
    // The project's design is taken in a moment after the tab is built: new items go into it.
    if (auto* clock = dynamic_cast<ManualClock*>(&current_clock()))
        clock->advance(std::chrono::milliseconds(DesignerTabHost::PENDING_IMPORT_DELAY_MS));
    if (!page || !wait_for([&] { return !window.session().designer_state_pending(); }))
        return nullptr;
    return &page->draw_main();
}

// A text box of the design, being edited as after a double click; the keys go to the canvas.
QWidget* designer_text_box(MainWindow& window)
{
    DrawMainWindow* shown = designer_with_design(window);
    if (!shown)
        return nullptr;
    DrawMainWindow& designer = *shown;
    auto* box = new TextItem(QStringLiteral("Harbour"));
    designer.scene->addItem(box);
    designer.content_manager->add_managed_item(box);
    if (!focused(designer.canvas))
        return nullptr;
    box->setTextInteractionFlags(Qt::TextEditorInteraction);
    box->setFocus();
    QTextCursor end = box->textCursor();
    end.movePosition(QTextCursor::End);
    box->setTextCursor(end);
    return wait_for([&] { return designer.scene->focusItem() == box; }) ? designer.canvas : nullptr;
}

// The sidebar's template editor of a selected dynamic text, which applies the words 500 ms after
// the last key.
QWidget* designer_dynamic_template(MainWindow& window)
{
    DrawMainWindow* designer = designer_with_design(window);
    if (!designer)
        return nullptr;
    auto* box = new DynamicTextItem;
    designer->scene->addItem(box);
    designer->content_manager->add_managed_item(box);
    designer->scene->clearSelection();
    box->setSelected(true);
    return focused_at_end(designer->color_panel->dynamic_section()->template_editor());
}

// A layer's name being changed in place in the sidebar's layer list; the file opened with no design,
// so the writer first adds a content, which comes with its first layer.
QWidget* designer_layer_name(MainWindow& window)
{
    DrawMainWindow* designer = designer_with_design(window);
    if (!designer)
        return nullptr;
    designer->content_manager->add_content(QStringLiteral("Cover"));
    ContentsLayersPanel& panel = *designer->color_panel->contents_panel();
    panel.refresh_contents_list();
    QListWidget* layers = panel.layers_list();
    if (layers->count() == 0)
        return nullptr;
    layers->setCurrentRow(0);
    layers->editItem(layers->item(0));
    return focused_at_end(layers->findChild<QLineEdit*>());
}

// The Layout tab's name field of a selected page, which names the page when editing ends.
QWidget* designer_page_name(MainWindow& window)
{
    DrawMainWindow* designer = designer_with_design(window);
    if (!designer)
        return nullptr;
    designer->add_default_page();
    designer->color_panel->tabs()->setCurrentIndex(ColorPanel::LAYOUT_TAB);
    designer->scene->clearSelection();
    designer->page_item->setSelected(true);
    designer->canvas->on_selection_changed();
    return focused_at_end(designer->color_panel->layout_panel()->name_field());
}

// The Layout tab's order number of a frame drawn in the layout mode, applied when editing ends.
QWidget* designer_frame_order(MainWindow& window)
{
    DrawMainWindow* designer = designer_with_design(window);
    if (!designer)
        return nullptr;
    designer->set_mode(QStringLiteral("layout"));
    auto* frame = new FrameItem(QStringLiteral("body"));
    frame->mode = designer->mode;
    designer->scene->addItem(frame);
    designer->on_page_or_frame_created(frame);
    designer->color_panel->tabs()->setCurrentIndex(ColorPanel::LAYOUT_TAB);
    designer->scene->clearSelection();
    frame->setSelected(true);
    designer->canvas->on_selection_changed();
    return focused_at_end(designer->color_panel->layout_panel()->frame_fields().order);
}

QString designer_texts(const Project& project)
{
    return project.designer_state_cached ? QString::fromStdString(dumps(project.designer_state_cached->read()))
                                         : QString();
}

QString atlas_field(const Project& project, const QString& tag, const char* label)
{
    const AtlasItem* item = project.atlas.items.find(tag);
    return item ? json_string(item->custom_fields, label) : QString();
}

QString fog_field(const Project& project, const char* label)
{
    return atlas_field(project, QStringLiteral("fog"), label);
}

QString first_atlas_item_name(const Project& project)
{
    const QStringList tags = project.atlas.items.keys();
    return tags.isEmpty() ? QString() : project.atlas.items.find(tags.first())->name;
}

// A field that holds typed words until later: how to bring it up with the focus in it (the widget
// the keys go to), what to type, and where the words are in a project read back from its file.
struct DeferredField {
    const char* name;
    std::function<QWidget*(MainWindow&)> reach;
    QString typed;
    std::function<QString(const Project&)> stored;
    QString expected = WORD;  // what the stored text holds once the typing reached the file
};

const QList<DeferredField>& deferred_fields()
{
    static const QList<DeferredField> FIELDS{
        {"mind map sidebar: scene summary", map_scene_summary, " " + WORD,
         [](const Project& p) { return first_scene(p)->summary; }},
        {"mind map sidebar: scene notes", map_scene_notes, " " + WORD,
         [](const Project& p) { return first_scene(p)->notes; }},
        {"mind map sidebar: card text (300 ms timer)", map_card_text, " " + WORD,
         [](const Project& p) { return plain(first_card(p)->text); }},
        {"mind map sidebar: card tags", map_card_tags, ", " + WORD,
         [](const Project& p) { return first_card(p)->tags.join(u','); }},
        {"mind map: bubble name in place", map_bubble_name, WORD,
         [](const Project& p) { return first_scene(p)->name; }},
        {"mind map: card text in place", map_card_in_place, WORD,
         [](const Project& p) { return plain(first_card(p)->text); }},
        {"planner: scene name in place", planner_scene_name, WORD,
         [](const Project& p) { return first_scene(p)->name; }},
        {"planner: chapter name in place", planner_chapter_name, WORD,
         [](const Project& p) { return first_chapter(p)->name; }},
        {"outliner: scene name in place", outliner_scene_name, WORD,
         [](const Project& p) { return first_scene(p)->name; }},
        // Return enters the name on the next turn; the save comes in the same turn.
        {"outliner: scene name entered, then saved at once", outliner_scene_name, WORD + QLatin1Char('\r'),
         [](const Project& p) { return first_scene(p)->name; }},
        {"writer: book text (debounced store)", writer_book_text, " " + WORD,
         [](const Project& p) { return plain(first_scene(p)->book_versions[1]); }},
        {"writer: index card title", writer_index_card_title, WORD,
         [](const Project& p) { return first_chapter(p)->name; }},
        {"continuous view: scene block", continuous_block, " " + WORD,
         [](const Project& p) { return plain(first_scene(p)->book_versions[1]); }},
        {"compass: scene summary", compass_scene_summary, " " + WORD,
         [](const Project& p) { return first_scene(p)->summary; }},
        {"compass: scene notes", compass_notes, " " + WORD, [](const Project& p) { return first_scene(p)->notes; }},
        {"compass: card text", compass_card_text, " " + WORD,
         [](const Project& p) { return plain(first_card(p)->text); }},
        {"sources: item tags", sources_item_tags, WORD,
         [](const Project& p) { return json_string_list(research_item(p, 0), "tags").join(u','); }},
        {"atlas: item name in place", atlas_item_name, " " + WORD, first_atlas_item_name},
        {"atlas: custom field, one line", atlas_custom_line, " " + WORD,
         [](const Project& p) { return fog_field(p, "Climate"); }},
        {"atlas: custom field, text area", atlas_custom_text_area, " " + WORD,
         [](const Project& p) { return fog_field(p, "History"); }},
        {"atlas: custom field after the item's tag was renamed", atlas_custom_line_after_renaming, " " + WORD,
         [](const Project& p) { return atlas_field(p, QStringLiteral("mist"), "Climate"); },
         QStringLiteral("Damp ") + WORD},
        {"atlas: item tag (renames on leaving)", atlas_item_tag, WORD,
         [](const Project& p) { return p.atlas.items.keys().join(u',') + u'|' + first_card(p)->tags.join(u','); }},
        {"designer: text box", designer_text_box, " " + WORD, designer_texts},
        {"designer: dynamic-text template (500 ms timer)", designer_dynamic_template, " " + WORD, designer_texts},
        {"designer sidebar: layer name in place", designer_layer_name, " " + WORD, designer_texts},
        {"designer sidebar: page name (applied when editing ends)", designer_page_name, " " + WORD, designer_texts},
        {"designer sidebar: frame order number (applied when editing ends)", designer_frame_order, "729",
         [](const Project& p) {
             static const QRegularExpression ORDER(QStringLiteral(R"("order_num":\s*(\d+))"));
             const QRegularExpressionMatch match = ORDER.match(designer_texts(p));
             return match.hasMatch() ? QStringLiteral("order ") + match.captured(1) : QString();
         },
         QStringLiteral("order 1729")},
        {"sources: table cell", sources_table_cell, WORD,
         [](const Project& p) {
             const ordered_json& rows = json_array(research_item(p, 1), "rows");
             return rows.empty() || rows[0].empty() ? QString() : to_qstring(rows[0][0]);
         }},
    };
    return FIELDS;
}

const DeferredField* deferred_field(const QString& name)
{
    for (const DeferredField& field : deferred_fields())
        if (name == QLatin1String(field.name))
            return &field;
    return nullptr;
}

}  // namespace

class tst_PendingEditsWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();
    void ctrl_s_in_the_field_saves_its_words_data() { fields_data(); }
    void ctrl_s_in_the_field_saves_its_words();
    void closing_with_words_in_the_field_asks_data() { fields_data(); }
    void closing_with_words_in_the_field_asks();
    void a_search_stores_the_waiting_words_first_data() { fields_data(); }
    void a_search_stores_the_waiting_words_first();
    void map_sidebar_keeps_its_words_when_the_map_turns_away_data();
    void map_sidebar_keeps_its_words_when_the_map_turns_away();
    void style_editor_fields_keep_nothing_waiting();
    void style_editor_page_fields_reach_the_file_on_save();

private:
    static void fields_data();
    // The Publisher's Style Editor page with every section built and open.
    StylesEditor* styles_editor_open();
    // Brings the row's field up with the focus in it and types into it; the widget the keys went
    // to, none (after failing the test) when that could not be done.
    QWidget* type_into_field(const DeferredField& field);

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
    QString path_;
};

void tst_PendingEditsWalk::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    const Project story = walk_story();
    ordered_json record = story.to_dict();
    record["ui_state"] = ordered_json{{"selected_id", first_scene(story)->id}};
    path_ = fixture_->program.path("walk.tvl");
    write_tvl_dict(path_, record, true);
    window_ = fixture_->make_window();
    window_->resize(1366, 768);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->session().open_project_with_path(path_);
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the outliner refresh and the late clean marks
}

void tst_PendingEditsWalk::cleanup()
{
    if (window_) {
        window_->session().start_clean("test cleanup");
        window_.reset();
    }
    fixture_.reset();
}

void tst_PendingEditsWalk::fields_data()
{
    QTest::addColumn<QString>("field");
    for (const DeferredField& field : deferred_fields())
        QTest::newRow(field.name) << QString::fromLatin1(field.name);
}

QWidget* tst_PendingEditsWalk::type_into_field(const DeferredField& field)
{
    QWidget* target = field.reach(*window_);
    [&] { QVERIFY2(target, "the field could not be reached and focused"); }();
    if (!target)
        return nullptr;
    // Reaching the field may have stored view state; only the typing counts from here, and a
    // field that was only loaded holds nothing waiting.
    window_->session()._mark_project_clean();
    [&] { QVERIFY2(!window_->session()._is_project_dirty(), "a field counts as unsaved before any typing"); }();
    QTest::keyClicks(target, field.typed);
    [&] { QVERIFY2(target->hasFocus(), "typing took the focus out of the field"); }();
    return QTest::currentTestFailed() ? nullptr : target;
}

void tst_PendingEditsWalk::ctrl_s_in_the_field_saves_its_words()
{
    QFETCH(QString, field);
    const DeferredField* walked = deferred_field(field);
    QVERIFY(walked);
    QVERIFY(!walked->stored(Project::from_dict(read_tvl_dict(path_))).contains(walked->expected));

    QWidget* target = type_into_field(*walked);
    QVERIFY(target);
    QSignalSpy saved(&window_->session(), &ProjectSession::project_saved);
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(saved.count() == 1 || saved.wait(WAIT_MS));

    const QString in_file = walked->stored(Project::from_dict(read_tvl_dict(path_)));
    QVERIFY2(in_file.contains(walked->expected), qPrintable(QStringLiteral("the file holds \"%1\"").arg(in_file)));
    QVERIFY(!window_->session()._is_project_dirty());
}

void tst_PendingEditsWalk::closing_with_words_in_the_field_asks()
{
    QFETCH(QString, field);
    const DeferredField* walked = deferred_field(field);
    QVERIFY(walked);
    QVERIFY(type_into_field(*walked));
    // Words waiting in the field count as unsaved before anything stores them.
    QVERIFY(window_->session()._is_project_dirty());
    QVERIFY(window_->windowTitle().endsWith(" *"));

    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    QVERIFY(!window_->close());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QVERIFY(window_->windowTitle().endsWith(" *"));
}

// The Finder searches the project, so words still waiting in a field are stored before it looks.
void tst_PendingEditsWalk::a_search_stores_the_waiting_words_first()
{
    QFETCH(QString, field);
    const DeferredField* walked = deferred_field(field);
    QVERIFY(walked);
    // Made before the typing, and hidden again, so the search takes no focus from the field.
    window_->show_finder();
    FinderDialog* finder = window_->finder();
    QVERIFY(finder);
    finder->hide();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    QWidget* target = type_into_field(*walked);
    QVERIFY(target);
    QVERIFY(target->hasFocus());  // nothing stored the words on leaving the field
    finder->search_box->setText(WORD);
    finder->_perform_search();
    QVERIFY(walked->stored(window_->session().project()).contains(walked->expected));
}

void tst_PendingEditsWalk::map_sidebar_keeps_its_words_when_the_map_turns_away_data()
{
    QTest::addColumn<QString>("field");
    for (const DeferredField& field : deferred_fields())
        if (QByteArray(field.name).startsWith("mind map sidebar: "))
            QTest::newRow(field.name) << QString::fromLatin1(field.name);
}

// Objective: the mind map turns to another object while the writer's words still wait in a box of
// its sidebar and the focus stays there (the outliner's current row moves, which the map follows):
// the box stores the words into the object it showed before it goes, and Ctrl+S writes them.
void tst_PendingEditsWalk::map_sidebar_keeps_its_words_when_the_map_turns_away()
{
    QFETCH(QString, field);
    const DeferredField* walked = deferred_field(field);
    QVERIFY(walked);
    QVERIFY(type_into_field(*walked));
    const std::shared_ptr<Scene> other = window_->session().project().get_flat_scenes().at(1);
    window_->outliner()->setCurrentIndex(window_->context().outliner_model()._find_index(OutlineObject(other)));
    MindmapSidebar* sidebar = window_->mindmap_page()->sidebar();
    QVERIFY(wait_for([&] { return story_id(sidebar->inspector()->object()) == other->id; }));
    QVERIFY(walked->stored(window_->session().project()).contains(walked->expected));

    QSignalSpy saved(&window_->session(), &ProjectSession::project_saved);
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(saved.count() == 1 || saved.wait(WAIT_MS));
    const QString in_file = walked->stored(Project::from_dict(read_tvl_dict(path_)));
    QVERIFY2(in_file.contains(walked->expected), qPrintable(QStringLiteral("the file holds \"%1\"").arg(in_file)));
}

StylesEditor* tst_PendingEditsWalk::styles_editor_open()
{
    QWidget* publisher_tab = show_tab(*window_, QStringLiteral("publisher"));
    if (!publisher_tab)
        return nullptr;
    window_->publisher_page()->set_mode(QStringLiteral("styles"));
    StylesEditor* editor = window_->styles_editor_host().editor();
    if (!editor)
        return nullptr;
    editor->set_preview_render([](const QString&) -> QByteArray { throw std::runtime_error("no renderer here"); });
    for (int turn = 0; turn < 30 && editor->settings()->build_pending(); ++turn)
        fixture_->let_time_pass(std::chrono::milliseconds(0));
    for (CollapsibleSection* section : editor->settings()->findChildren<CollapsibleSection*>())
        section->set_open(true);
    return editor->settings()->build_pending() ? nullptr : editor;
}

// A style's fields hold nothing back: each typed value is in the style before the field is left,
// and what waits unsaved in the editor is asked about before the window closes.
void tst_PendingEditsWalk::style_editor_fields_keep_nothing_waiting()
{
    write_style_file(QDir(_styles_dir()).filePath("Harbour.json"), ordered_json::object());
    StylesEditor* editor = styles_editor_open();
    QVERIFY(editor);
    int walked = 0;
    for (QSpinBox* field : editor->settings()->findChildren<QSpinBox*>()) {
        const QString name = field->objectName();
        if (!name.contains(u'.') || name.startsWith(QLatin1String("page.")))
            continue;
        QVERIFY2(focused(field), qPrintable(name));
        const int typed = field->value() == field->maximum() ? field->minimum() : field->value() + 1;
        field->selectAll();
        QTest::keyClicks(field, QString::number(typed));
        QVERIFY2(field->hasFocus(), qPrintable(name));
        const QStringList parts = name.split(u'.');
        const ordered_json& section = json_object(editor->settings()->style(), parts[0].toStdString());
        const ordered_json& record = parts.size() == 3 ? json_object(section, parts[1].toStdString()) : section;
        QVERIFY2(json_int(record, parts.last().toStdString(), INT_MIN) == typed, qPrintable(name));
        ++walked;
    }
    QVERIFY(walked > 100);
    QVERIFY(editor->has_unsaved_changes());

    window_->session()._mark_project_clean();
    fixture_->prompts.answers.enqueue(QMessageBox::No);
    QVERIFY(!window_->close());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QVERIFY(fixture_->prompts.shown[0].text.startsWith(QStringLiteral("The style 'Harbour' has unsaved changes")));
}

// The preview page's fields belong to the project: typed with the focus still in them, they reach
// the file with Ctrl+S.
void tst_PendingEditsWalk::style_editor_page_fields_reach_the_file_on_save()
{
    StylesEditor* editor = styles_editor_open();
    QVERIFY(editor);
    editor->settings()->findChild<QCheckBox*>(QStringLiteral("page.custom_page"))->setChecked(true);
    const QList<std::pair<const char*, const char*>> fields{{"page.custom_width", "width"},
                                                            {"page.custom_height", "height"},
                                                            {"page.margin_top", "top"},
                                                            {"page.margin_left", "left"}};
    for (const auto& [name, key] : fields) {
        auto* field = editor->settings()->findChild<QSpinBox*>(QLatin1String(name));
        QVERIFY(focused(field));
        window_->session()._mark_project_clean();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("123"));
        QVERIFY(window_->session()._is_project_dirty());
        QSignalSpy saved(&window_->session(), &ProjectSession::project_saved);
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(saved.count() == 1 || saved.wait(WAIT_MS));
        const ordered_json record =
            json_object(json_object(read_tvl_dict(path_), "publisher_settings"), "styles_editor");
        const ordered_json& group =
            json_object(record, QByteArray(name).startsWith("page.margin") ? "custom_margins_mm" : "custom_page_size_mm");
        QCOMPARE(json_int(group, key), 123);
    }
}

TORVEL_TEST_MAIN(tst_PendingEditsWalk)
#include "tst_pending_edits_walk.moc"
