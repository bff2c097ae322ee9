/*
 * Works out a starting position for a node from its parent's centre, its level and its place among
 * its siblings.
 */
#include "planning/bubble_placement.h"

#include "model/story_object.h"
#include "planning/bubbles_style.h"

namespace {

constexpr double BOOK_SPACING = 900;
constexpr double SIBLING_GAP = 30;

}  // namespace

QPointF simple_initial_position(const std::optional<QPointF>& parent_centre, const QString& level, int sibling_index)
{
    if (!parent_centre)
        return {sibling_index * BOOK_SPACING, 0};
    const double step =
        level == QLatin1String("Card") ? CARD_H_MIN + SIBLING_GAP : 2 * level_radius(level) + SIBLING_GAP;
    // The parent's level is the one listed before this one; a first or unlisted level gives an
    // index below zero and so a distance of 0.
    const int parent_index = int(LEVELS.indexOf(level)) - 1;
    const double distance = parent_index >= 0 ? level_child_distance(LEVELS[parent_index]) : 0;
    return *parent_centre + QPointF(distance + (level == QLatin1String("Card") ? CARD_W / 2 : 0), sibling_index * step);
}
