// The planner's card filter as the board consults it: whether it filters at all, and whether a
// card passes. The planner's filter row implements it; without one nothing is filtered.
#pragma once

struct Card;

class CardFilter {
public:
    virtual ~CardFilter() = default;
    virtual bool is_active() const = 0;
    virtual bool matches(const Card& card) const = 0;
};
