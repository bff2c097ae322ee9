// The window's side of the project's lifecycle: what it shows when the session replaces, creates
// or opens a project, the project's editor preferences, and the view state kept in the project
// file.
#include "app/main_window.h"
#include "app/outline_adapter.h"
#include "app/planner_adapter.h"

#include "app/tool_palette.h"
#include "atlas/gallery_widget.h"
#include "atlas/inventory_app.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/clock.h"
#include "timeline/timeline_widget.h"
#include "platform/guarded.h"
#include "publishing/publisher_widget.h"
#include "session/project_session.h"
#include "writer/writer_controller.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Brings the window's widgets into line with the session's current project, and turns their layout
// into JSON and back. The outliner model is at the centre: _show_replaced_project points it at the
// project and rebuilds its tree, and the later steps index or walk whatever tree it then holds.
// Choosing a row in the outliner is also how the Writer gets its scene, so selecting comes after
// expanding and a forced refresh ends the opening. View state is matched to rows by outline id,
// since model indexes mean nothing once the tree is rebuilt.
Q_LOGGING_CATEGORY(lcProjectView, "app.project_view")

namespace {

constexpr int OPEN_OUTLINER_REFRESH_MS = 300;

// Qt's saved states are binary; base64 makes them plain ASCII that a JSON string can hold, and
// bytes_of turns them back.
QString base64_of(const QByteArray& state) { return QString::fromLatin1(state.toBase64()); }
QByteArray bytes_of(const ordered_json& state, std::string_view key)
{
    return QByteArray::fromBase64(json_string(state, key).toLatin1());
}

// Every index of the model, depth first, parents before children.
void walk(const QAbstractItemModel* model, const QModelIndex& parent,
          const std::function<void(const QModelIndex&)>& visit)
{
    // Only column 0 is visited, one index per row. The visitor cannot stop the walk, so a search
    // has to remember for itself that it has found its row.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        visit(index);
        walk(model, index, visit);
    }
}

}  // namespace

void MainWindow::_show_replaced_project()
{
    // The model keeps a plain pointer, so it must be moved to the new project before build_tree
    // reads through it.
    outliner_model_->project = &session_->project();
    outliner_model_->build_tree();
    writer_->show_project();
}

void MainWindow::_follow_project_in_pages()
{
    // A page that is not built yet comes back null and is skipped; the timeline, for one, takes
    // the project in the last stage of its own building.
    if (InventoryApp* atlas = atlas_page())
        atlas->load_data();
    if (TimelineWidget* timeline = timeline_page())
        timeline->set_project(session_->project());
    if (GalleryWidget* gallery = gallery_page()) {
        gallery->set_album_images(session_->project().gallery_albums);
        gallery->load_gallery();
    }
    // After the rest of New or Open, which may still change what the project holds.
    if (PublisherWidget* publisher = publisher_page())
        QTimer::singleShot(0, publisher, &PublisherWidget::load_settings_from_project);
}

void MainWindow::_show_new_project()
{
    outline_adapter_->refresh_planner();  // also drops the old project's objects from the planner's selection
    writer_->select_mode(settings_.string("default_writer_mode", QStringLiteral("Book")));
    apply_project_editor_settings();

    // Each pair is a palette button and the state the settings ask for. A disabled button keeps
    // its state whatever the setting says.
    const std::pair<QToolButton*, bool> palette[]{
        {tool_palette_->stats_btn, settings_.flag("enable_stats_by_default", false)},
        {tool_palette_->outliner_toggle_btn, settings_.flag("show_outliner", true)},
        {tool_palette_->workarea_btn, settings_.flag("show_workarea", true)},
    };
    for (const auto& [button, wanted] : palette)
        if (button->isEnabled() && button->isChecked() != wanted)
            button->setChecked(wanted);

    // The setting is compared with the tab's visible title. Without a match the current tab stays,
    // and of two tabs with the same title the later one wins.
    const QString tab_title = settings_.string("default_scene_tab", QStringLiteral("Writer"));
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == tab_title)
            tabs_->setCurrentIndex(i);

    guarded(lcProjectView(), "New project: selecting the first scene failed:", [this] {
        // Row 0 at each level leads from the first book through its first act and chapter to the
        // first scene.
        const QModelIndex book = outliner_model_->index(0, 0);
        const QModelIndex act = outliner_model_->index(0, 0, book);
        const QModelIndex chapter = outliner_model_->index(0, 0, act);
        const QModelIndex scene = outliner_model_->index(0, 0, chapter);
        for (const QModelIndex& index : {book, act, chapter})
            if (index.isValid())
                outliner_->expand(index);
        // The ancestors are open by now, so the row can be scrolled to; making it current is what
        // has the Writer load it.
        if (scene.isValid()) {
            outliner_->setCurrentIndex(scene);
            outliner_->scrollTo(scene);
        }
    });
}

void MainWindow::_show_opened_project(const ordered_json& record)
{
    restore_ui_state(json_object(record, "ui_state"));
    statusBar()->showMessage(tr("Ready"));
    // After the view state, whose "Show tags" and "Show summaries" the rebuilt boxes follow.
    outline_adapter_->refresh_planner();
    apply_project_editor_settings();
    // Leaves and re-enters the selected row 300 ms later, so the handlers of the current row run
    // once more after the opening has settled.
    ClockTimer::single_shot(OPEN_OUTLINER_REFRESH_MS, this, [this] { force_outliner_refresh(); });
}

void MainWindow::apply_project_editor_settings()
{
    writer_->apply_project_editor_settings();
    // Setting the check mark from code must not reach the action's handlers as if the user had
    // switched it.
    const QSignalBlocker block(separator_lines_action_);
    separator_lines_action_->setChecked(session_->project().aggregate_separator_lines);
}

// ---- View state ----

ordered_json MainWindow::get_ui_state() const
{
    // Ids are gathered parents first, and an expanded row inside a collapsed one is recorded too.
    ordered_json expanded = ordered_json::array();
    walk(outliner_model_, {}, [&](const QModelIndex& index) {
        if (outliner_->isExpanded(index))
            expanded.push_back(outline_id(OutlinerModel::object_at(index)));
    });
    const QModelIndexList selected = outliner_->selectionModel()->selectedIndexes();
    const WriterPage& writer_page = *writer_->page();
    ordered_json state;
    state["main_splitter"] = base64_of(splitter_->saveState());
    state["writer_splitter"] = base64_of(writer_page.writer_splitter->saveState());
    // The plain sizes are kept beside the splitter's opaque state; on restoring they are applied
    // after it and so have the last word.
    ordered_json sizes = ordered_json::array();
    for (int size : writer_page.writer_splitter->sizes())
        sizes.push_back(size);
    state["writer_splitter_sizes"] = std::move(sizes);
    state["tabs_current"] = tabs_->currentIndex();
    state["mode_index"] = writer_page.mode_combo->currentIndex();
    state["outliner_header"] = base64_of(outliner_->header()->saveState());
    state["expanded_ids"] = std::move(expanded);
    // Only the first selected index is kept, and null stands for no selection.
    state["selected_id"] = selected.isEmpty() ? ordered_json(nullptr)
                                              : ordered_json(outline_id(OutlinerModel::object_at(selected.first())));
    state["planner_show_tags"] = planner_adapter_->show_planner_tags();
    state["planner_show_summaries"] = planner_adapter_->show_planner_summaries();
    return state;
}

void MainWindow::restore_ui_state(const ordered_json& state)
{
    // Without any saved state the window stays as it is, the planner's two flags included.
    if (!state.is_object() || state.empty())
        return;
    const WriterPage& writer_page = *writer_->page();
    if (const auto mode = json_optional_int(state, "mode_index"))
        writer_page.mode_combo->setCurrentIndex(int(*mode));
    // Each key is looked up before use, so a state that lacks one leaves that widget's layout
    // alone instead of restoring it from empty bytes.
    if (json_find(state, "main_splitter"))
        splitter_->restoreState(bytes_of(state, "main_splitter"));
    if (json_find(state, "writer_splitter"))
        writer_page.writer_splitter->restoreState(bytes_of(state, "writer_splitter"));
    if (json_find(state, "writer_splitter_sizes")) {
        // Entries that are not numbers are dropped and later ones move up: [300, "x", 500] gives
        // the splitter 300 and 500.
        QList<int> sizes;
        for (const auto& size : json_array(state, "writer_splitter_sizes"))
            if (size.is_number())
                sizes.append(size.get<int>());
        writer_page.writer_splitter->setSizes(sizes);
    }
    if (json_find(state, "outliner_header"))
        outliner_->header()->restoreState(bytes_of(state, "outliner_header"));
    // This only ever expands; a row that is open already and not in the list stays open.
    if (json_find(state, "expanded_ids")) {
        const QStringList expanded = json_string_list(state, "expanded_ids");
        walk(outliner_model_, {}, [&](const QModelIndex& index) {
            if (expanded.contains(outline_id(OutlinerModel::object_at(index))))
                outliner_->expand(index);
        });
    }
    if (const QString selected = json_string(state, "selected_id"); !selected.isEmpty()) {
        QModelIndex found;
        // The walk goes on to the end, so the validity test keeps the first match.
        walk(outliner_model_, {}, [&](const QModelIndex& index) {
            if (!found.isValid() && outline_id(OutlinerModel::object_at(index)) == selected)
                found = index;
        });
        // Selecting alone would leave the current row where it was; setCurrentIndex moves it, and
        // that is the change the Writer follows.
        if (found.isValid()) {
            outliner_->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect);
            outliner_->setCurrentIndex(found);
            outliner_->scrollTo(found);
        }
    }
    // QTabWidget ignores an index it has no tab for, so a state saved with more tabs does no harm
    // here.
    if (const auto tab = json_optional_int(state, "tabs_current"))
        tabs_->setCurrentIndex(int(*tab));
    // Unlike the keys above, a missing flag is not skipped: it switches the tags or summaries off.
    planner_adapter_->set_show_planner_tags(json_truthy(state, "planner_show_tags", false));
    planner_adapter_->set_show_planner_summaries(json_truthy(state, "planner_show_summaries", false));
}

void MainWindow::force_outliner_refresh()
{
    const QModelIndexList selected = outliner_->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // Choosing the row that is already current signals nothing; leaving it first makes every
    // handler of the current row (the Writer's included) run for it again.
    const QModelIndex first = selected.first().siblingAtColumn(0);
    // clear() drops the current index as well as the selection; clearSelection() would keep the
    // current row, and setting it again would then announce nothing.
    outliner_->selectionModel()->clear();
    outliner_->setCurrentIndex(first);
}
