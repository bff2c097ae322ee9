/*
 * Pushes overlapping map nodes apart in repeated passes over all pairs, treating each node as a
 * circle. Positions are changed in place, so later pairs in a pass already see the earlier pushes.
 * It ends with the first pass that pushes nothing, or when the passes run out, in which case some
 * overlap may remain.
 */
#include "planning/node_relaxing.h"

#include "planning/bubbles_style.h"

#include <algorithm>

#include <cmath>

namespace {

// The reach of a node for relaxing: a card's half diagonal, a bubble's radius.
double relax_radius(const MapSnapshot& map, int index)
{
    if (map.is_card(index))
        return std::hypot(CARD_W, map[index].card_height) / 2;
    return map.radius(index);
}

}  // namespace

RelaxSettings relax_settings_for_strength(double strength)
{
    // Strengths outside 0 to 1 count as the nearer end. A strength of 0.5 gives 35, 26 and 0.45.
    const double s = std::clamp(strength, 0.0, 1.0);
    return {int(20 + 30 * s), double(int(12 + 28 * s)), 0.3 + 0.3 * s};
}

PositionMap relax_overlaps(const MapSnapshot& map, PositionMap targets, const RelaxSettings& settings,
                           const std::optional<QSet<int>>& movable)
{
    QList<int> taking_part;
    QList<double> radii;
    QList<bool> moves;
    for (int index = 0; index < map.size(); ++index)
        if (targets[index] && map[index].parent >= 0 && map[index].visible) {
            taking_part.append(index);
            radii.append(relax_radius(map, index));
            // Without a `movable` set every node may move; nodes outside a given set stay put but
            // still push others away.
            moves.append(!movable || movable->contains(index));
        }
    const int count = int(taking_part.size());
    for (int pass = 0; pass < settings.passes; ++pass) {
        bool pushed = false;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                // Needed for the last branch below, which moves b on the assumption that one of
                // the two is movable.
                if (!moves[i] && !moves[j])
                    continue;
                QPointF& a = *targets[taking_part[i]];
                QPointF& b = *targets[taking_part[j]];
                const double least = radii[i] + radii[j] + settings.padding;
                const QPointF apart = b - a;
                double distance = std::hypot(apart.x(), apart.y());
                if (distance >= least)
                    continue;
                // Two nodes on one spot part sideways, the later one to the right.
                QPointF direction(1, 0);
                if (distance > 0)
                    direction = apart / distance;
                else
                    distance = 0.01;
                // Only part of the overlap is removed per pass. With radii 30 and 40, padding 20,
                // distance 50 and factor 0.5, the overlap is 40 and the push 20: 10 for each node,
                // or all 20 for one beside a fixed node.
                const QPointF push = direction * ((least - distance) * settings.push_factor);
                if (moves[i] && moves[j]) {
                    a -= push / 2;
                    b += push / 2;
                } else if (moves[i]) {
                    a -= push;
                } else {
                    b += push;
                }
                pushed = true;
            }
        if (!pushed)
            break;
    }
    return targets;
}
