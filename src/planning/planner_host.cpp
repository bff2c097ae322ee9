#include "planning/planner_host.h"

#include "model/planner_refresh.h"
#include "model/story_walk.h"
#include "outline/outliner_model.h"
#include "planning/chapter_scenes_container.h"
#include "planning/planner_heading_row.h"
#include "planning/planner_lookups.h"
#include "planning/planner_target.h"
#include "planning/planning_log.h"
#include "planning/scene_box.h"
#include "planning/work_area.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTreeView>

namespace {

// The flow's filter while no filter row is plugged in.
class NoCardFilter final : public CardFilter {
public:
    bool is_active() const override { return false; }
    bool matches(const Card&) const override { return true; }
};

const NoCardFilter NO_CARD_FILTER;

QString act_heading_title(const Book& book, const Act& act)
{
    return book.name.trimmed().isEmpty() ? act.name : book.name + QStringLiteral(" > ") + act.name;
}

}  // namespace

PlannerHost::PlannerHost(PlannerWindow& window, QObject* parent)
    : QObject(parent), window_(window), heading_styles_(window.planner_settings())
{
    commands().planner_refresh().set_handlers({
        .full = [this] { _refresh_full(); },
        .containers = [this](const QList<CardContainer>& containers) { _refresh_containers(containers); },
        .chapters = [this](const QList<std::shared_ptr<Chapter>>& chapters) { _refresh_chapters(chapters); },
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

PlannerTab* PlannerHost::make_tab()
{
    tab_ = new PlannerTab(*this);
    return tab_;
}

TimelineContentWidget* PlannerHost::flow() const { return tab_ ? tab_->timeline_content : nullptr; }

const CardFilter& PlannerHost::timeline_filter() const
{
    return timeline_filter_ ? *timeline_filter_ : static_cast<const CardFilter&>(NO_CARD_FILTER);
}

bool PlannerHost::scene_passes_filter(const Scene& scene) const
{
    const CardFilter& filter = timeline_filter();
    return !filter.is_active() || std::any_of(scene.cards.cbegin(), scene.cards.cend(), [&](const auto& card) {
        return filter.matches(*card);
    });
}

void PlannerHost::_resize_timeline_content()
{
    if (tab_)
        tab_->schedule_resize();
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
    const QList<StoryObject> formerly = selection_.clear();
    if (repaint)
        _repaint_selection_widgets(formerly);
}

void PlannerHost::_apply(const SelectionChange& change)
{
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
    for (QWidget* widget : tab_->findChildren<QWidget*>())
        if (const StoryObject target = planner_target_of(widget); is_story_object(target) && shows_one(target))
            widget->update();
}

QModelIndex PlannerHost::_outliner_index_for_obj(const StoryObject& object) const
{
    const OutlinerModel* model = window_.planner_outliner_model();
    const OutlineObject row_object = outline_object_from(object);
    if (!model || std::holds_alternative<std::monostate>(row_object))
        return {};
    return model->_find_index(row_object);
}

void PlannerHost::_sync_outliner_selection_from_planner(const StoryObject& object)
{
    QTreeView* view = window_.planner_outliner_view();
    const QModelIndex index = _outliner_index_for_obj(object);
    if (!view || !view->selectionModel() || !index.isValid())
        return;
    _syncing_selection = true;
    const auto release = qScopeGuard([this] { _syncing_selection = false; });
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

// ---- Refreshes ----

void PlannerHost::_refresh_full()
{
    const Project& current = project();
    selection_.prune([&](const StoryObject& object) { return is_in_project(current, object); });
    _rebuild_flow();
    if (tab_)
        tab_->work_area->rebuild();
    window_.planner_refreshed();
    window_._mark_bubbles_changed();
    qCDebug(lcPlanning) << "Planner refreshed: Structure rebuilt with filters applied.";
}

void PlannerHost::_rebuild_flow()
{
    TimelineContentWidget* board = flow();
    if (!board)
        return;
    board->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([board] { board->setUpdatesEnabled(true); });
    board->clear_rows();
    for_each_act(project().books, [this, board](const auto& book, const auto& act) {
        board->add_row(new PlannerHeadingRow(*this, act, act_heading_title(*book, *act)));
        for (const auto& chapter : act->chapters) {
            board->add_row(new PlannerHeadingRow(*this, chapter, chapter->name));
            const bool shown = std::any_of(chapter->scenes.cbegin(), chapter->scenes.cend(),
                                           [this](const auto& scene) { return scene_passes_filter(*scene); });
            if (!shown)
                continue;
            auto* scenes = new ChapterScenesContainer(chapter, *this);
            board->add_row(scenes);
            scenes->setVisible(!chapter->collapsed);
        }
    });
    _resize_timeline_content();
}

void PlannerHost::_refresh_containers(const QList<CardContainer>& containers)
{
    TimelineContentWidget* board = flow();
    if (!board)
        return;
    const QList<SceneBox*> boxes = board->findChildren<SceneBox*>();
    for (const CardContainer& container : containers) {
        if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&container)) {
            for (SceneBox* box : boxes)
                if (box->scene == *scene)
                    box->rebuild();
        } else {
            tab_->work_area->rebuild_container(container);
        }
    }
    window_._mark_bubbles_changed();
    _resize_timeline_content();
}

void PlannerHost::_refresh_chapters(const QList<std::shared_ptr<Chapter>>& chapters)
{
    TimelineContentWidget* board = flow();
    if (!board)
        return;
    const QList<ChapterScenesContainer*> containers =
        board->findChildren<ChapterScenesContainer*>(QString(), Qt::FindDirectChildrenOnly);
    const auto has_container = [&](const std::shared_ptr<Chapter>& chapter) {
        return std::any_of(containers.cbegin(), containers.cend(),
                           [&](const ChapterScenesContainer* container) { return container->chapter == chapter; });
    };
    // A chapter that gains its first scene needs a container the flow does not have yet.
    if (!std::all_of(chapters.cbegin(), chapters.cend(), has_container)) {
        _refresh_full();
        return;
    }
    for (ChapterScenesContainer* old_container : containers) {
        if (!chapters.contains(old_container->chapter))
            continue;
        auto* replacement = new ChapterScenesContainer(old_container->chapter, *this);
        board->replace_row(old_container, replacement);
        replacement->setVisible(!replacement->chapter->collapsed);
    }
    window_._mark_bubbles_changed();
    _resize_timeline_content();
}
