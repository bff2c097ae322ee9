// What a filter row has applied: the values every card is compared with until the row is applied
// or cleared again.
#pragma once

#include <QString>

#include <optional>

struct Card;

struct AppliedCardFilter {
    QString text;  // lower case; a card's plain text must contain it
    QString tag;   // one of the card's tags, exactly
    std::optional<int> icon;
    std::optional<int> colour;  // a card colour theme

    // True when the card passes every value that is set.
    bool matches(const Card& card) const;
};
