// The one walk over the story tree's upper levels: every act, or every chapter, in reading order,
// with the book (and act) holding it. A visit that returns true stops the walk, so lookups end
// at their find.
#pragma once

#include "model/story_tree.h"

#include <type_traits>

namespace story_walk_detail {

template <typename Visit, typename... Nodes>
bool visit_says_stop(Visit& visit, const Nodes&... nodes)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, const Nodes&...>, bool>) {
        return visit(nodes...);
    } else {
        visit(nodes...);
        return false;
    }
}

}  // namespace story_walk_detail

// `visit(book, act)` for every act; returns true when a visit stopped the walk.
template <typename Visit>
bool for_each_act(const QList<std::shared_ptr<Book>>& books, Visit&& visit)
{
    for (const std::shared_ptr<Book>& book : books)
        for (const std::shared_ptr<Act>& act : book->acts)
            if (story_walk_detail::visit_says_stop(visit, book, act))
                return true;
    return false;
}

// `visit(book, act, chapter)` for every chapter; returns true when a visit stopped the walk.
template <typename Visit>
bool for_each_chapter(const QList<std::shared_ptr<Book>>& books, Visit&& visit)
{
    return for_each_act(books, [&visit](const std::shared_ptr<Book>& book, const std::shared_ptr<Act>& act) {
        for (const std::shared_ptr<Chapter>& chapter : act->chapters)
            if (story_walk_detail::visit_says_stop(visit, book, act, chapter))
                return true;
        return false;
    });
}
