/*
 * Ties the planner's board to the project, the outliner and the window. It registers itself for
 * the planner refreshes of the commands, and full and tree refreshes then prune the selection,
 * announce the card tags and either build the board or mark it stale while its tab is hidden.
 * Narrower refreshes replace just the widgets of the scenes or chapters concerned. Selection
 * changes repaint the affected widgets and are mirrored to the outliner, whose own changes scroll
 * the board; _syncing_selection keeps the two from answering each other. Without a tab flow() is
 * null, and the steps that build rows do nothing.
 */
#include "planning/planner_host.h"

#include "model/app_settings.h"
#include "model/planner_refresh.h"
#include "model/story_walk.h"
#include "outline/outliner_model.h"
#include "planning/chapter_scenes_container.h"
#include "planning/filter_widget.h"
#include "planning/layout_clearing.h"
#include "planning/planner_heading_row.h"
#include "planning/planner_lookups.h"
#include "planning/planner_target.h"
#include "planning/planning_log.h"
#include "planning/scene_box.h"
#include "platform/sliced_steps.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>

namespace {

// Book "Dawn" with act "One" gives "Dawn > One"; a book name that is empty or only spaces leaves
// just "One".
QString act_heading_title(const Book& book, const Act& act)
{
    return book.name.trimmed().isEmpty() ? act.name : book.name + QStringLiteral(" > ") + act.name;
}

}  // namespace

PlannerHost::PlannerHost(StudioContext& context, PlannerWindow& window, QObject* parent)
    : QObject(parent), context_(context), window_(window), heading_styles_(context.settings())
{
    // The handlers capture this, so they may stay registered only as long as the host lives.
    // container_of searches the current project by the card's id and gives nullopt for a card that
    // is no longer in it.
    commands().planner_refresh().set_handlers({
        .full = [this] { _refresh_full(); },
        .containers = [this](const QList<CardContainer>& containers) { _refresh_containers(containers); },
        .chapters = [this](const QList<std::shared_ptr<Chapter>>& chapters) { _refresh_chapters(chapters); },
        .book = [this](const std::shared_ptr<Book>& book) { _refresh_book(book); },
        .tree = [this] { _refresh_tree(); },
        .container_of = [this](const std::shared_ptr<Card>& card) -> std::optional<CardContainer> {
            if (const FoundCard found = find_card_by_id(project(), card->id))
                return found.container;
            return std::nullopt;
        },
    });
}

PlannerHost::~PlannerHost()
{
    // The window outlives the planner; its refreshes must not reach a board that is gone.
    commands().planner_refresh().set_handlers({});
}

Project& PlannerHost::project() const { return context_.session().project(); }

QUndoStack& PlannerHost::undo_stack() const { return context_.undo_stack(); }

// The connection has the tab as its context object, so Qt drops it together with the tab and no
// later outliner change is sent to a board that is gone.
PlannerTab* PlannerHost::make_tab(StagedBuildMode build)
{
    tab_ = new PlannerTab(*this, build);
    // The planner follows the row the outliner shows, whoever picked it.
    connect(&context_.outliner_selection(), &QItemSelectionModel::selectionChanged, tab_,
            [this](const QItemSelection& selected) { _on_outliner_changed_scroll_planner(selected); });
    return tab_;
}

// Null while there is no tab; callers check this before they touch the board.
TimelineContentWidget* PlannerHost::flow() const { return tab_ ? tab_->timeline_content : nullptr; }

FilterWidget* PlannerHost::timeline_filter() const { return tab_ ? tab_->timeline_filter : nullptr; }

FilterWidget* PlannerHost::work_filter() const { return tab_ ? tab_->work_filter : nullptr; }

bool PlannerHost::card_passes_filter(const Card& card) const
{
    // With no filter widget there is nothing to hide a card, so each card passes.
    const FilterWidget* filter = timeline_filter();
    return !filter || filter->matches(card);
}

bool PlannerHost::is_filtering() const
{
    const auto active = [](const FilterWidget* filter) { return filter && filter->is_active(); };
    return active(timeline_filter()) || active(work_filter());
}

// The three lists run in parallel: the same index means the same scene. Under an active filter a
// scene with four cards, one of them passing, is kept with a count of 1, and a scene with no
// passing card is left out. Without an active filter even a scene with no cards is kept, with a
// count of 0.
ShownScenes PlannerHost::shown_scenes_of(const Chapter& chapter) const
{
    const FilterWidget* filter = timeline_filter();
    const bool filtering = filter && filter->is_active();
    ShownScenes shown;
    for (const auto& scene : chapter.scenes) {
        const auto cards = std::count_if(scene->cards.cbegin(), scene->cards.cend(),
                                         [this](const auto& card) { return card_passes_filter(*card); });
        if (!filtering || cards > 0) {
            shown.scenes.append(scene);
            shown.shown_cards.append(int(cards));
            shown.names.append(scene->name);
        }
    }
    return shown;
}

bool PlannerHost::chapter_shows_scenes(const Chapter& chapter, const ShownScenes& shown) const
{
    // A chapter whose scenes are all filtered out gets no scene flow. A chapter that has no scenes
    // at all gets an empty one, but only while the timeline filter is inactive.
    if (!chapter.scenes.isEmpty())
        return !shown.scenes.isEmpty();
    const FilterWidget* filter = timeline_filter();
    return !filter || !filter->is_active();
}

void PlannerHost::_resize_timeline_content()
{
    if (tab_)
        tab_->schedule_resize();
}

void PlannerHost::_toggle_chapter_visibility(const PlannerHeadingRow& heading_row, bool hide)
{
    if (tab_)
        tab_->_toggle_chapter_visibility(heading_row, hide);
}

void PlannerHost::toggle_workarea_expanded(bool expanded)
{
    if (tab_)
        tab_->toggle_workarea_expanded(expanded);
}

void PlannerHost::_scroll_planner_to_object(const StoryObject& object)
{
    if (!tab_)
        return;
    // A new request always replaces the one still waiting. If rows are still coming and the object
    // has no widget yet, the object is remembered in place of scrolling; otherwise the tab scrolls
    // now.
    awaited_scroll_.reset();
    if (_rows_coming() && !tab_->_find_planner_widget_for_object(object)) {
        awaited_scroll_ = object;
        return;
    }
    tab_->_scroll_planner_to_object(object);
}

void PlannerHost::_on_outliner_changed_scroll_planner(const QItemSelection& selected)
{
    // The flag is set while the planner itself moves the outliner's row; without this check a
    // click on the board would scroll the board. A change that only deselects brings no indexes
    // and is ignored too.
    if (_syncing_selection || selected.indexes().isEmpty())
        return;
    const OutlineObject object = selected.indexes().first().data(Qt::UserRole).value<OutlineObject>();
    _scroll_planner_to_object(story_object_from(object));
}

QList<SceneBox*> PlannerHost::_scene_boxes() const
{
    // Gathered afresh from the rows at each call, because refreshes replace the containers and a
    // stored list would go stale.
    QList<SceneBox*> boxes;
    if (TimelineContentWidget* board = flow())
        for (QWidget* row : board->rows())
            if (auto* container = qobject_cast<ChapterScenesContainer*>(row))
                boxes.append(container->scene_boxes());
    return boxes;
}

void PlannerHost::_on_show_planner_tags_toggled(bool checked)
{
    // The switch is stored before the boxes are rebuilt, so that whatever reads it during the
    // rebuild gets the new value.
    window_.set_show_planner_tags(checked);
    for (SceneBox* box : _scene_boxes())
        box->rebuild();
    _resize_timeline_content();
}

void PlannerHost::set_show_planner_summaries(bool checked)
{
    window_.set_show_planner_summaries(checked);
    for (SceneBox* box : _scene_boxes())
        box->refresh_summary();
    // The act and chapter notes belong to the flow and not to a scene box, so they are brought up
    // to date separately.
    if (TimelineContentWidget* board = flow())
        board->sync_summary_boxes();
}

// ---- Selection ----

void PlannerHost::planner_set_single_selection(const StoryObject& object, PlannerLevel level)
{
    _apply(selection_.set_single(object, level));
}

void PlannerHost::planner_toggle_selection(const StoryObject& object, PlannerLevel level)
{
    _apply(selection_.toggle(object, level));
}

void PlannerHost::planner_extend_selection_to(const StoryObject& object, PlannerLevel level)
{
    _apply(selection_.extend_to(object, level, project()));
}

void PlannerHost::planner_clear_selection(bool repaint)
{
    // The former selection has to be taken from clear(), as afterwards nothing else tells which
    // widgets still show an outline. With repaint false those outlines stay until the widgets are
    // painted for another reason. The outliner's row is left as it is.
    const QList<StoryObject> formerly = selection_.clear();
    if (repaint)
        _repaint_selection_widgets(formerly);
}

void PlannerHost::_apply(const SelectionChange& change)
{
    // The repaint covers the changed objects, while the outliner follows only the mirrored one; a
    // change that mirrors no object leaves the outliner where it is.
    _repaint_selection_widgets(change.changed);
    if (is_story_object(change.mirrored))
        _sync_outliner_selection_from_planner(change.mirrored);
}

void PlannerHost::_repaint_selection_widgets(const QList<StoryObject>& objects)
{
    if (objects.isEmpty() || !tab_)
        return;
    const auto shows_one = [&](const StoryObject& target) {
        return std::any_of(objects.cbegin(), objects.cend(),
                           [&](const StoryObject& object) { return same_story_object(object, target); });
    };
    // Every widget under the tab is checked, so an object shown in several places is repainted in
    // each of them. update() only schedules the painting, and the widgets read the selection when
    // they paint.
    for (QWidget* widget : tab_->findChildren<QWidget*>())
        if (const StoryObject target = planner_target_of(widget); is_story_object(target) && shows_one(target))
            widget->update();
}

QString PlannerHost::label(const QString& level) const { return context_.settings().get_structure_label(level); }

QModelIndex PlannerHost::_outliner_index_for_obj(const StoryObject& object) const
{
    const OutlineObject row_object = outline_object_from(object);
    // An object without a counterpart in the outliner gives an invalid index, and the caller then
    // leaves the outliner's selection alone.
    if (std::holds_alternative<std::monostate>(row_object))
        return {};
    return context_.outliner_model()._find_index(row_object);
}

void PlannerHost::_sync_outliner_selection_from_planner(const StoryObject& object)
{
    const QModelIndex index = _outliner_index_for_obj(object);
    if (!index.isValid())
        return;
    // setCurrentIndex emits selectionChanged before it returns, so the flag has to be up around
    // the call. The scope guard lowers it on every way out; if it stayed up, the planner would
    // stop following the outliner.
    _syncing_selection = true;
    const auto release = qScopeGuard([this] { _syncing_selection = false; });
    context_.outliner_selection().setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (QTreeView* view = window_.outliner_view())
        view->scrollTo(index);
}

// ---- Refreshes ----

bool PlannerHost::rebuild_stale_board()
{
    // Call this once the tab is no longer hidden: with a hidden tab _refresh_full() would only
    // mark the board stale again. Returns whether a refresh was needed.
    if (!board_stale_)
        return false;
    _refresh_full();
    return true;
}

// isHidden() asks about the tab itself, so a tab that is merely inside a window not yet visible
// does not count as hidden.
bool PlannerHost::_board_waits_for_show() const { return board_stale_ && tab_ && tab_->isHidden(); }

void PlannerHost::_refresh_full()
{
    _refresh_around_board([this] { _rebuild_board(); });
    qCDebug(lcPlanning) << "Planner refreshed: Structure rebuilt with filters applied.";
}

void PlannerHost::_refresh_tree()
{
    _refresh_around_board([this] {
        // A board that shows an earlier project, or still takes in a book's rows, is built whole.
        const bool follows = !board_stale_ && waiting_book_rows_.isEmpty() && !_board_filling();
        // The choice is made before _refresh_board() runs, because that clears board_stale_ first;
        // tested inside the step, a stale board would look current and be patched where it has to
        // be built whole.
        _refresh_board([this, follows] { follows ? _follow_tree() : _rebuild_flow(); });
    });
    qCDebug(lcPlanning) << "Planner refreshed: Structure rebuilt with filters applied.";
}

void PlannerHost::_refresh_around_board(const std::function<void()>& board_step)
{
    const Project& current = project();
    // Objects that have left the project are dropped before any row is built, so new rows are not
    // painted from a selection holding removed objects. The window is told at the end in either
    // case, whether the board was built or only marked stale.
    selection_.prune([&](const StoryObject& object) { return is_in_project(current, object); });
    // First, so that the flow is built with filter rows that offer the project's tags.
    emit all_cards_refreshed(all_card_tags(current));
    // A board on a tab the window does not show is built when the tab is shown, so opening a large
    // project, or changing its structure from another tab, builds no board the writer does not see.
    if (tab_ && tab_->isHidden())
        board_stale_ = true;
    else
        board_step();
    window_.planner_refreshed();
    window_._mark_bubbles_changed();
}

void PlannerHost::_refresh_board(const std::function<void()>& flow_step)
{
    board_stale_ = false;
    if (tab_)
        tab_->sync_switches();
    flow_step();
    // Sets the button back to the expanded state the tab holds, after the flow step has run.
    if (tab_)
        tab_->timeline_filter->expand_btn->setChecked(tab_->_workarea_expanded);
}

void PlannerHost::_rebuild_board() { _refresh_board([this] { _rebuild_flow(); }); }

void PlannerHost::_rebuild_flow()
{
    TimelineContentWidget* board = flow();
    if (!board)
        return;
    _drop_waiting_book_rows();
    // The rows of a turn's time now, the scene boxes near the view on the next turn; the flow shows
    // what it showed until they are in. A large board takes in the rest of its rows over turns.
    tab_->reveal_after_next_resize();
    // All rows go, with no attempt to reuse them; _follow_tree() is the way that keeps the rows
    // that still fit.
    board->clear_rows();
    board_fill_ = _steps_placing_rows_of(project().books);
    // Connected before start(), so a small board whose fill finishes within that call still gets
    // its steps object deleted.
    connect(board_fill_, &SlicedSteps::finished, board_fill_, &QObject::deleteLater);
    board_fill_->start();
}

void PlannerHost::_place_act_heading(const Book& book, const std::shared_ptr<Act>& act, int index)
{
    TimelineContentWidget* board = flow();
    // The board is the row's parent, so Qt deletes the row with it. An index of -1 appends.
    board->add_row(new PlannerHeadingRow(*this, act, act_heading_title(book, *act), board), index);
}

void PlannerHost::_place_chapter_rows(const std::shared_ptr<Chapter>& chapter, int index)
{
    TimelineContentWidget* board = flow();
    board->add_row(new PlannerHeadingRow(*this, chapter, chapter->name, board), index);
    ShownScenes shown = shown_scenes_of(*chapter);
    if (!chapter_shows_scenes(*chapter, shown))
        return;
    auto* scenes = new ChapterScenesContainer(chapter, std::move(shown), *this, board);
    // With index 4 the heading goes to 4 and its scenes to 5. An index of -1 has to be passed on
    // unchanged: adding 1 would give 0 and put the scenes at the top of the board.
    board->add_row(scenes, index < 0 ? index : index + 1);
    // Comes after add_row(), which shows the row it places; the other way round, a collapsed
    // chapter would appear open.
    scenes->setVisible(!chapter->collapsed);
}

// Brings the rows in line with the project while keeping each widget that still shows the right
// thing. A chapter moved from the first act to the second is found by its identity, and its
// heading and scene flow are listed again under the new act; only rows whose content has changed
// are built anew.
void PlannerHost::_follow_tree()
{
    TimelineContentWidget* board = flow();
    if (!board)
        return;
    QHash<const void*, PlannerHeadingRow*> headings;
    QHash<const Chapter*, ChapterScenesContainer*> scene_flows;
    for (QWidget* row : board->rows()) {
        if (auto* heading = qobject_cast<PlannerHeadingRow*>(row))
            headings.insert(story_identity(heading->_planner_target_obj), heading);
        else if (auto* scenes = qobject_cast<ChapterScenesContainer*>(row))
            scene_flows.insert(scenes->chapter.get(), scenes);
    }
    const LayoutHold hold(board->layout());
    QList<QWidget*> rows;
    QList<ChapterScenesContainer*> shown_flows;
    // The walk lists the rows top down: an act's heading, then each chapter's heading followed by
    // its scene flow. take() removes a widget from the map, so none can be listed twice.
    for_each_act(project().books, [&](const auto& book, const auto& act) {
        rows.append(_heading_row_for(headings.take(act.get()), act, act_heading_title(*book, *act)));
        for (const auto& chapter : act->chapters) {
            rows.append(_heading_row_for(headings.take(chapter.get()), chapter, chapter->name));
            ShownScenes shown = shown_scenes_of(*chapter);
            if (chapter_shows_scenes(*chapter, shown)) {
                shown_flows.append(_scene_flow_for(scene_flows.take(chapter.get()), chapter, std::move(shown)));
                rows.append(shown_flows.last());
            }
        }
    });
    // Rows that are not in the list are taken out and deleted here: those of removed acts and
    // chapters, and those for which a new row was built.
    board->set_rows(rows);
    // Kept flows are set as well as new ones, since a chapter may have been collapsed or opened in
    // the model since its flow was built.
    for (ChapterScenesContainer* scenes : shown_flows)
        scenes->setVisible(!scenes->chapter->collapsed);
    _resize_timeline_content();
}

PlannerHeadingRow* PlannerHost::_heading_row_for(PlannerHeadingRow* kept, const StoryObject& object,
                                                 const QString& title)
{
    // A kept row that no longer matches is not deleted here. It is missing from the list given to
    // set_rows(), which removes it.
    return kept && kept->shows_same(title) ? kept : new PlannerHeadingRow(*this, object, title, flow());
}

ChapterScenesContainer* PlannerHost::_scene_flow_for(ChapterScenesContainer* kept,
                                                     const std::shared_ptr<Chapter>& chapter, ShownScenes shown)
{
    // The comparison has to come before shown is moved into a new container. Reusing the container
    // also keeps the scene boxes it already has.
    if (kept && kept->shows_same(shown))
        return kept;
    auto* scenes = new ChapterScenesContainer(chapter, std::move(shown), *this, flow());
    // The writer may be looking at the one it replaces: the view stays as it was.
    if (kept && kept->is_built())
        scenes->ensure_built();
    return scenes;
}

void PlannerHost::_refresh_containers(const QList<CardContainer>& containers)
{
    // Sent even when there is no board, so listeners still learn of the changed cards and their
    // tags.
    emit cards_refreshed_in(containers, card_tags_in(project(), containers));
    if (!flow())
        return;
    // A board built again when shown needs none of its widgets brought up to date now.
    if (!_board_waits_for_show())
        _rebuild_scene_boxes_of(containers);
    window_._mark_bubbles_changed();
    _resize_timeline_content();
}

void PlannerHost::_rebuild_scene_boxes_of(const QList<CardContainer>& containers)
{
    const QList<SceneBox*> boxes = _scene_boxes();
    // Only scenes have boxes on the flow, so other kinds of container are passed over. A scene is
    // matched by its shared pointer; one that the filter hides has no box, and nothing happens for
    // it.
    for (const CardContainer& container : containers)
        if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&container))
            for (SceneBox* box : boxes)
                if (box->scene == *scene)
                    box->rebuild();
}

void PlannerHost::_refresh_chapters(const QList<std::shared_ptr<Chapter>>& chapters)
{
    TimelineContentWidget* board = flow();
    if (!board)
        return;
    // A stale board is rebuilt whole when its tab is shown, so replacing single containers now
    // would be wasted work.
    if (_board_waits_for_show()) {
        window_._mark_bubbles_changed();
        return;
    }
    QList<ChapterScenesContainer*> containers;
    for (QWidget* row : board->rows())
        if (auto* container = qobject_cast<ChapterScenesContainer*>(row))
            containers.append(container);
    const auto has_container = [&](const std::shared_ptr<Chapter>& chapter) {
        return std::any_of(containers.cbegin(), containers.cend(),
                           [&](const ChapterScenesContainer* container) { return container->chapter == chapter; });
    };
    // A chapter that gains its first scene needs a container the flow does not have yet.
    if (!std::all_of(chapters.cbegin(), chapters.cend(), has_container)) {
        // One chapter without a container is enough: with containers for A and B, a refresh of B
        // and C rebuilds the whole board. Chapters whose scenes were all filtered out have no
        // container either and end up here too.
        _refresh_full();
        return;
    }
    // Loops over the list gathered above and not over the board's rows, which replace_row()
    // changes during the loop.
    for (ChapterScenesContainer* old_container : containers) {
        if (!chapters.contains(old_container->chapter))
            continue;
        auto* replacement =
            new ChapterScenesContainer(old_container->chapter, shown_scenes_of(*old_container->chapter), *this, board);
        // A container that already had its boxes gets a replacement that has them as well, so the
        // part in view does not turn empty.
        if (old_container->is_built())
            replacement->ensure_built();
        // The old container is deleted only once the current event is over, so a handler of its
        // own that led to this refresh can still return.
        board->replace_row(old_container, replacement);
        // Done after the replacement is in place, so that the scenes of a collapsed chapter stay
        // hidden.
        replacement->setVisible(!replacement->chapter->collapsed);
    }
    window_._mark_bubbles_changed();
    _resize_timeline_content();
}

#include "moc_planner_host.cpp"
