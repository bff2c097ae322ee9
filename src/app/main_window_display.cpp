// The Writer's display scope (one scene, or a chapter, act or book at once), the compass
// sidebar, the overview shown for a book, act or chapter, and the Writer's view switches.
#include "app/main_window.h"

#include "outline/index_card_view.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/guarded.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"

#include <QAction>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcDisplay, "app.writer_display")

namespace {

constexpr int SIDEBAR_WIDTH = 350;
constexpr int SIDEBAR_MIN_WIDTH = 200;
constexpr int EDITOR_MIN_WIDTH = 100;

}  // namespace

void MainWindow::_set_display_scope(const QString& scope)
{
    _display_scope = scope;
    if (project)
        project->display_scope = scope;
    if (QAction* action = _display_actions.value(scope))
        action->setChecked(true);
    // A chapter, act or book at once needs the continuous view; until it exists every scope is
    // shown as its anchor, the current scene, which the single editors already hold, and the
    // choice is kept with the project.
    if (current_scene)
        _show_mode_editor();
}

void MainWindow::sync_sidebar_to_scene(const std::shared_ptr<Scene>& scene)
{
    if (!scene)
        return;
    current_scene = scene;
    book_editor->current_item = scene;
    update_scene_title();
    update_version_ui();
    guarded(lcDisplay(), "sync_sidebar_to_scene: outliner select failed", [&] {
        const QModelIndex index = outliner_model->_find_index(OutlineObject(scene));
        if (!index.isValid())
            return;
        const QScopedValueRollback syncing(_syncing_selection, true);
        outliner->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    });
    update_stats();
}

void MainWindow::_apply_sidebar_visibility()
{
    if (!cards_pane || !writer_splitter)
        return;
    const bool wanted = !workarea_btn || workarea_btn->isChecked();
    const bool was_hidden = cards_pane->isHidden();
    cards_pane->setVisible(wanted);
    cards_scroll->setVisible(wanted);
    if (wanted) {
        cards_scroll->setMinimumWidth(SIDEBAR_MIN_WIDTH);
        const QList<int> sizes = writer_splitter->sizes();
        const bool collapsed = sizes.size() < 2 || sizes.last() <= 1;
        if (collapsed || was_hidden)
            QTimer::singleShot(0, this, [this] {
                const int width = writer_splitter->width();
                writer_splitter->setSizes({std::max(EDITOR_MIN_WIDTH, width - SIDEBAR_WIDTH), SIDEBAR_WIDTH});
            });
    } else {
        QTimer::singleShot(0, this, [this] { writer_splitter->setSizes({writer_splitter->width(), 0}); });
    }
}

void MainWindow::_show_index_card_view(const OutlineObject& object)
{
    current_scene.reset();
    book_editor->hide();
    screenplay_container->hide();
    screenplay_scroll->hide();
    screenplay_pane->hide();
    // Later, not now: a card's own click may be what changed the outliner row.
    for (IndexCardView* old_view : editor_area->findChildren<IndexCardView*>()) {
        old_view->hide();
        old_view->deleteLater();
    }
    guarded(lcDisplay(), "Could not show the index cards",
            [&] { editor_area->addWidget(new IndexCardView(this, object)); });
    stats_bar->hide();
    cards_pane->hide();
    QTimer::singleShot(0, this, [this] { writer_splitter->setSizes({writer_splitter->width(), 0}); });
}

void MainWindow::_hide_index_card_views()
{
    guarded(lcDisplay(), "Could not hide the index cards", [this] {
        for (IndexCardView* view : editor_area->findChildren<IndexCardView*>())
            view->hide();
    });
}

void MainWindow::_sync_display_menu_labels()
{
    guarded(lcDisplay(), "_sync_display_menu_labels failed", [this] {
        for (auto it = _display_actions.cbegin(); it != _display_actions.cend(); ++it)
            it.value()->setText(get_structure_label(it.key()));
    });
}

void MainWindow::toggle_spell_check(bool enabled)
{
    _flush_writer_editors();
    spell_check_enabled = enabled;
    if (project)
        project->spell_check_enabled = enabled;
    _apply_spell_check_to_editors();
}
