// The display scope (one scene, or a chapter, act or book at once), the compass sidebar, and the
// index-card view shown for a book, act or chapter in place of the editors, with the refreshes
// that reach it.
#include "writer/writer_controller.h"

#include "model/app_settings.h"
#include "model/project.h"
#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/outliner_model.h"
#include "platform/guarded.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/book_content_tools.h"
#include "writer/oversized_text_view.h"
#include "writer/retreat_mode.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_tool_binding.h"
#include "writer/writer_page.h"
#include "writer/writer_window.h"

#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QTreeView>

// Switches the Writer between one scene, the continuous view and the index cards, and fits the
// compass beside them. A scope change is stored and announced first; then the one continuous view
// is moved into the current mode's pane and filled around an anchor scene, or hidden again for the
// single editor. Blocks' text is flushed before their view gives way. The methods share
// current_scene_, which syncing the sidebar sets and showing index cards clears.
Q_LOGGING_CATEGORY(lcDisplay, "writer.display")

namespace {

constexpr int SIDEBAR_WIDTH = 350;
constexpr int SIDEBAR_MIN_WIDTH = 200;
constexpr int EDITOR_MIN_WIDTH = 100;

}  // namespace

bool WriterController::content_tools_shown() const
{
    // Once the page exists its real state counts; before that the choice made in this run, then
    // the stored setting.
    if (page_)
        return page_->book_editor->content_tools->is_visible();
    return show_all_tools_.value_or(context_.settings().flag(SETTING_SHOW_CONTENT_TOOLS, SETTING_SHOW_CONTENT_TOOLS_DEFAULT));
}

void WriterController::_toggle_show_all_tools(bool checked)
{
    guarded(lcDisplay(), "Show All Tools toggle failed", [&] {
        // Kept even without a page, so content_tools_shown() can answer before one is built.
        show_all_tools_ = checked;
        if (page_)
            page_->book_editor->content_tools->set_visible(checked);
    });
}

// Needs the page. The scope is stored before the anchor is checked, so with no scene to anchor on
// the single display appears while the project keeps the wider scope, which
// _restore_display_scope() can apply later.
void WriterController::_set_display_scope(const QString& scope, std::shared_ptr<Scene> anchor)
{
    _display_scope = scope;
    project().display_scope = scope;
    // Listeners run before any widget has changed, so they still find the old layout.
    emit display_scope_changed(scope);
    AggregateView& view = _ensure_aggregate_view();
    if (!anchor)
        anchor = current_scene_;
    const QString mode = current_writer_mode();
    if (scope == QLatin1String("Scene") || !anchor) {
        _show_single_scene_display();
        return;
    }
    // The blocks are built from the scenes: the single editor's waiting text goes there first.
    if (view.isHidden())
        flush_writer_editors();
    _hide_index_card_views();
    page_->oversized_view->hide();
    page_->stats_bar->show();
    page_->stats_right_group->setVisible(context_.outliner_model().stats_mode());
    SceneEditor* book_editor = page_->book_editor;
    if (mode == QLatin1String("Script")) {
        book_editor->hide();
        page_->screenplay_pane->show();
        // Adding the view to this layout takes it out of the other pane's, so one view serves both
        // modes.
        if (auto* pane_layout = qobject_cast<QBoxLayout*>(page_->screenplay_pane->layout()))
            pane_layout->addWidget(&view, 1);
        page_->screenplay_scroll->hide();
    } else {
        book_editor->scene_layout->addWidget(&view, 1);
        book_editor->show();
        book_editor->stacked_widget->setCurrentWidget(book_editor->scene_view);
        guarded(lcDisplay(), "_set_display_scope: could not ensure toolbar visible",
                [book_editor] { book_editor->format_toolbar->show(); });
        book_editor->editor_scroll->hide();
        page_->screenplay_pane->hide();
    }
    // Changing a widget's parent hides it, so the view is shown only once it sits in its pane.
    view.show();
    view.show_scope(scope.toLower(), anchor, mode == QLatin1String("Script") ? QStringLiteral("script")
                                                                               : QStringLiteral("book"));
    // Makes the anchor the current scene without loading its text into the single editor, which is
    // hidden now.
    sync_sidebar_to_scene(anchor);
    _apply_sidebar_visibility();
    view.scroll_to_scene(anchor);
}

// The order matters: the blocks' edits are flushed before load_version_content() fills the single
// editor from the scene's version, which would otherwise bring back older text.
void WriterController::_show_single_scene_display()
{
    if (aggregate_view_) {
        aggregate_view_->flush_all();
        aggregate_view_->hide();
    }
    guarded(lcDisplay(), "_set_display_scope: content_tools restore failed", [this] {
        // The blocks are hidden now, so the tools must stop acting on them and return to the
        // single editors.
        page_->book_editor->_external_target = nullptr;
        page_->screenplay_tools->set_target(page_->screenplay_editor);
    });
    // Either scroll may have been hidden by an earlier wide scope, depending on the mode then, so
    // both come back.
    page_->book_editor->editor_scroll->show();
    page_->screenplay_scroll->show();
    _show_mode_editor();
    if (current_scene_)
        load_version_content(current_scene_->current_version);
}

void WriterController::_on_separator_lines_toggled(bool checked)
{
    context_.settings().values["aggregate_separator_lines"] = checked;
    // _ensure_aggregate_view() reads the project's value, so a switch made before the view exists
    // still reaches it.
    project().aggregate_separator_lines = checked;
    context_.settings().save();
    if (aggregate_view_)
        aggregate_view_->set_separator_lines_visible(checked);
}

// Makes a scene current in the title, version controls, outliner and statistics, but loads no
// text; a caller that needs the text loads it afterwards. A null scene changes nothing.
void WriterController::sync_sidebar_to_scene(const std::shared_ptr<Scene>& scene)
{
    if (!scene)
        return;
    current_scene_ = scene;
    page_->book_editor->current_item = scene;
    update_scene_title();
    update_version_ui();
    guarded(lcDisplay(), "sync_sidebar_to_scene: outliner select failed", [&] {
        const QModelIndex index = context_.outliner_model()._find_index(OutlineObject(scene));
        if (!index.isValid())
            return;
        // Selection signals run inside setCurrentIndex(); the flag marks them as the controller's
        // own change and is restored on leaving the scope.
        const QScopedValueRollback syncing(_syncing_selection, true);
        context_.outliner_selection().setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        outliner_row_waiting_ = false;
    });
    update_stats();
    // Last, so that listeners find the scene, title and outliner row already updated.
    emit current_scene_changed();
}

void WriterController::_apply_sidebar_visibility()
{
    if (!page_)
        return;
    // Retreat mode keeps the compass hidden whatever a scene load asks.
    const bool wanted = window_.writer_sidebar_wanted() && !(retreat_ && retreat_->is_active());
    // Read before setVisible() changes it, as it decides below whether the widths are set anew.
    const bool was_hidden = page_->cards_pane->isHidden();
    page_->cards_pane->setVisible(wanted);
    page_->cards_scroll->setVisible(wanted);
    if (wanted) {
        page_->cards_scroll->setMinimumWidth(SIDEBAR_MIN_WIDTH);
        const QList<int> sizes = page_->writer_splitter->sizes();
        // Sizes of {900, 0} or {900, 1} count as collapsed; {650, 350} does not, so a width the
        // writer dragged is kept while the pane stays visible.
        const bool collapsed = sizes.size() < 2 || sizes.last() <= 1;
        if (collapsed || was_hidden)
            QTimer::singleShot(0, this, [this] {
                const int width = page_->writer_splitter->width();
                // A 1000-pixel splitter gives {650, 350}. At 400 the editor side is held at 100,
                // and the splitter fits the total of 450 into its own width.
                page_->writer_splitter->setSizes({std::max(EDITOR_MIN_WIDTH, width - SIDEBAR_WIDTH), SIDEBAR_WIDTH});
            });
    } else {
        QTimer::singleShot(0, this, [this] { page_->writer_splitter->setSizes({page_->writer_splitter->width(), 0}); });
    }
}

// Clearing the current scene leaves active_text_editor() with nothing to return while cards are
// shown. The blocks are flushed first, since their view is hidden.
void WriterController::_show_index_card_view(const OutlineObject& object)
{
    if (aggregate_view_) {
        aggregate_view_->flush_all();
        aggregate_view_->hide();
    }
    current_scene_.reset();
    page_->book_editor->hide();
    page_->oversized_view->hide();
    page_->screenplay_container->hide();
    page_->screenplay_scroll->hide();
    page_->screenplay_pane->hide();
    // Later, not now: a card's own click may be what changed the outliner row.
    for (IndexCardView* old_view : page_->editor_area->findChildren<IndexCardView*>()) {
        // A view awaiting deletion is still found by findChildren(); hiding it now makes
        // shown_index_card_view() skip it.
        old_view->hide();
        old_view->deleteLater();
    }
    guarded(lcDisplay(), "Could not show the index cards",
            [&] { page_->editor_area->addWidget(new IndexCardView(&window_.index_card_host(), object)); });
    page_->stats_bar->hide();
    page_->cards_pane->hide();
    QTimer::singleShot(0, this, [this] { page_->writer_splitter->setSizes({page_->writer_splitter->width(), 0}); });
}

void WriterController::_hide_index_card_views()
{
    guarded(lcDisplay(), "Could not hide the index cards", [this] {
        // Hidden views stay in the editor area until _show_index_card_view() next deletes them.
        for (IndexCardView* view : page_->editor_area->findChildren<IndexCardView*>())
            view->hide();
    });
}

void WriterController::toggle_workarea(bool checked)
{
    // With no current scene, as while index cards are shown, a checked switch still leaves the
    // compass closed.
    const bool show = checked && current_scene_ != nullptr;
    page_->cards_pane->setVisible(show);
    page_->cards_scroll->setVisible(show);
    page_->writer_splitter->setSizes({page_->writer_splitter->sizes().value(0), show ? SIDEBAR_WIDTH : 0});
}

// ---- Index cards ----

IndexCardView* WriterController::shown_index_card_view() const
{
    if (!page_)
        return nullptr;
    // isHidden() rather than isVisible(): a view also counts as shown while the window around it
    // is off screen.
    for (IndexCardView* view : page_->editor_area->findChildren<IndexCardView*>())
        if (!view->isHidden())
            return view;
    return nullptr;
}

void WriterController::refresh_current_index_cards()
{
    const QTreeView* outliner = window_.outliner_view();
    if (!outliner || !page_)
        return;
    // Goes by the outliner's current row: unless that is a book, act or chapter, even a shown view
    // is left alone.
    const QString type = outline_type_name(OutlinerModel::object_at(outliner->currentIndex()));
    if (type != QLatin1String("Book") && type != QLatin1String("Act") && type != QLatin1String("Chapter"))
        return;
    if (IndexCardView* view = shown_index_card_view())
        view->_refresh_from_model(true);
    else
        qCDebug(lcDisplay) << "No index-card view shown; nothing to refresh";
}

void WriterController::_refresh_index_cards_if_visible()
{
    guarded(lcDisplay(), "Could not refresh index cards:", [this] {
        // Unlike refresh_current_index_cards(), this asks only whether a view is shown, not which
        // outliner row is current.
        if (IndexCardView* view = shown_index_card_view()) {
            view->items_container->populate_widgets();
            view->update();
        }
    });
}

void WriterController::_sync_index_cards_text(const OutlineObject& object)
{
    IndexCardView* view = shown_index_card_view();
    if (!view)
        return;
    guarded(lcDisplay(), "Could not reload the index-card header:", [view] { view->reload_header(); });
    // An object without identity matches every card, so all reload; otherwise just the cards of
    // that object do. Each has its own guard, and the header is reloaded in either case.
    for (ChildItemWidget* card : std::as_const(view->items_container->item_widgets))
        if (identity(object) == nullptr || same_object(card->child_model, object))
            guarded(lcDisplay(), "Could not reload an index card:", [card] { card->update_from_model(); });
}
