#include "model/planner_refresh.h"

#include "model/model_log.h"
#include "platform/guarded.h"

namespace {

QList<std::shared_ptr<Chapter>> distinct_chapters(const QList<std::shared_ptr<Chapter>>& chapters)
{
    QList<std::shared_ptr<Chapter>> distinct;
    for (const auto& chapter : chapters)
        if (chapter && !distinct.contains(chapter))
            distinct.append(chapter);
    return distinct;
}

}  // namespace

void PlannerRefresh::set_handlers(Handlers handlers) { handlers_ = std::move(handlers); }

void PlannerRefresh::refresh_planner()
{
    if (is_suspended()) {
        pending_full_ = true;
        return;
    }
    if (handlers_.full)
        handlers_.full();
}

void PlannerRefresh::refresh_planner_for_containers(const QList<CardContainer>& containers)
{
    if (is_suspended()) {
        // Once a full refresh is due it covers every container, so recording more is wasted.
        if (!pending_full_)
            pending_containers_.append(containers);
        return;
    }
    const QList<CardContainer> distinct = distinct_containers(containers);
    if (handlers_.containers && !distinct.isEmpty())
        handlers_.containers(distinct);
}

void PlannerRefresh::refresh_planner_for_chapters(const QList<std::shared_ptr<Chapter>>& chapters)
{
    // A structural change: inside a scope the one refresh at its end becomes a full one.
    if (is_suspended()) {
        pending_full_ = true;
        return;
    }
    const QList<std::shared_ptr<Chapter>> distinct = distinct_chapters(chapters);
    if (distinct.isEmpty())
        return;
    if (handlers_.chapters)
        handlers_.chapters(distinct);
    else
        refresh_planner();  // a planner that cannot replace single chapters rebuilds everything
}

void PlannerRefresh::refresh_planner_for_book(const std::shared_ptr<Book>& book)
{
    if (is_suspended() || !handlers_.book) {
        refresh_planner();
        return;
    }
    handlers_.book(book);
}

void PlannerRefresh::refresh_planner_for_tree()
{
    if (is_suspended() || !handlers_.tree) {
        refresh_planner();
        return;
    }
    handlers_.tree();
}

void PlannerRefresh::refresh_planner_for_card(const std::shared_ptr<Card>& card)
{
    std::optional<CardContainer> container;
    if (handlers_.container_of)
        container = handlers_.container_of(card);
    refresh_planner_for_containers({container.value_or(LOOSE_CARDS)});
}

PlannerRefresh::Scope::Scope(PlannerRefresh& refresh) : refresh_(refresh) { ++refresh_.suspended_; }

PlannerRefresh::Scope::~Scope()
{
    // The scope may end while an exception unwinds the stack; a refresh that fails as well must
    // not end the program.
    guarded(lcModel(), "Planner refresh at the end of a suspension scope failed:", [this] { refresh_._end_scope(); });
}

void PlannerRefresh::_end_scope()
{
    if (--suspended_ > 0)
        return;
    // The record is emptied before the refresh runs, so a refresh that asks for more runs it at
    // once instead of leaving it for the next scope.
    const bool full = std::exchange(pending_full_, false);
    const QList<CardContainer> containers = std::exchange(pending_containers_, {});
    if (full)
        refresh_planner();
    else if (!containers.isEmpty())
        refresh_planner_for_containers(containers);
}
