#include "planning/applied_card_filter.h"

#include "model/card.h"
#include "model/html_text.h"

bool AppliedCardFilter::matches(const Card& card) const
{
    if (!tag.isEmpty() && !card.tags.contains(tag))
        return false;
    if (icon && card.icon != icon)
        return false;
    if (colour && card.theme != *colour)
        return false;
    // The card's text is read last: it is the only test that has to lay the card's HTML out.
    return text.isEmpty() || html_as_plain_text(card.text).toLower().contains(text);
}
