/*
 * Places bubbles by testing square spots on growing rings against a field of padded node
 * rectangles. Both free functions first choose an angle round the parent, then build a
 * FreeSpotSearch without the nodes that must not block, and let it turn and widen until a spot
 * fits. When several movers are placed, each found spot goes back into the search as an obstacle
 * and into the list of taken angles, so the order of the movers shapes the result. The map
 * snapshot is only read; the positions are returned to the caller.
 */
#include "mindmap/free_spot_search.h"

#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_layout.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// The room a bubble needs at a candidate spot: a square this wide round it.
constexpr double SPOT_SIDE = 140;
constexpr double RING_FACTORS[] = {1.0, 1.3, 1.6, 1.9};
constexpr int TURN_STEP_DEGREES = 15;
// Movers placed together spread over this angle round their gap.
constexpr double MOVER_SPREAD = std::numbers::pi / 3;
// Where movers go round a book that has no other children.
constexpr double ROOT_GAP_ANGLE = std::numbers::pi / 8;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The preferred angle, then turning 15° at a time to either side, less first, and 180° last.
QList<double> candidate_turns()
{
    QList<double> turns{0};
    // The loop ends at 165°, giving 11 pairs; half a turn is added once below because both sides
    // meet there. With the straight direction that makes 24 turns, so four rings offer 96
    // candidates.
    for (int degrees = TURN_STEP_DEGREES; degrees < 180; degrees += TURN_STEP_DEGREES)
        turns << -radians(degrees) << radians(degrees);
    turns << -std::numbers::pi;
    return turns;
}

QPointF along(QPointF centre, double angle, double distance)
{
    return centre + QPointF(std::cos(angle) * distance, std::sin(angle) * distance);
}

// Into (−π, π].
double normalised_angle(double angle)
{
    // std::remainder lands in [−π, π], so only the lower end still has to move: −π becomes π.
    angle = std::remainder(angle, 2 * std::numbers::pi);
    return angle <= -std::numbers::pi ? angle + 2 * std::numbers::pi : angle;
}

// The middle of the widest gap between the angles; the wrap-around gap counts too.
double widest_gap_middle(QList<double> angles)
{
    std::sort(angles.begin(), angles.end());
    double best_gap = -1;
    double best_middle = 0;
    for (qsizetype i = 0; i < angles.size(); ++i) {
        const bool wraps = i + 1 == angles.size();
        // The last angle pairs with the first across the wrap. For 0 and π/2 the gaps are π/2 and
        // 3π/2; the second wins, and its middle 5π/4 comes back as −3π/4. A single angle has a gap
        // of 2π, so the result is the opposite direction.
        const double gap = wraps ? 2 * std::numbers::pi - (angles[i] - angles[0]) : angles[i + 1] - angles[i];
        if (gap > best_gap) {
            best_gap = gap;
            best_middle = angles[i] + gap / 2;
        }
    }
    return normalised_angle(best_middle);
}

}  // namespace

FreeSpotSearch::FreeSpotSearch(const MapSnapshot& map, const QSet<int>& excluded)
{
    for (int index = 0; index < map.size(); ++index)
        if (!excluded.contains(index))
            obstacles_.add(node_padded_rect(map[index].level, map[index].card_height, map[index].position, PADDING),
                           index);
}

// The padding is added here because the square tested for a later candidate carries none.
void FreeSpotSearch::reserve(QPointF point) { obstacles_.add(square_around(point, SPOT_SIDE / 2 + PADDING)); }

QPointF FreeSpotSearch::find_free_position_near(QPointF centre, double preferred_angle, double distance) const
{
    static const QList<double> turns = candidate_turns();
    std::optional<QPointF> roomiest;
    double roomiest_distance = -1;
    // Rings are the outer loop, so a clear spot behind the centre on the near ring wins over a
    // straight one farther out.
    for (double factor : RING_FACTORS)
        for (double turn : turns) {
            const QPointF candidate = along(centre, preferred_angle + turn, distance * factor);
            if (!obstacles_.meets(square_around(candidate, SPOT_SIDE / 2)))
                return candidate;
            // Only blocked candidates get here; on equal room the earlier one stays.
            const double room = obstacles_.nearest_centre_distance(candidate);
            if (room > roomiest_distance) {
                roomiest_distance = room;
                roomiest = candidate;
            }
        }
    return roomiest.value_or(along(centre, preferred_angle, distance));
}

QList<QPointF> compute_mover_positions(const MapSnapshot& map, int target, const QList<int>& movers)
{
    const QPointF centre = map[target].position;
    const double distance = level_child_distance(map[target].level);
    const QSet<int> moving(movers.cbegin(), movers.cend());
    QList<double> taken;
    for (int child : map[target].children)
        if (!moving.contains(child))
            taken.append(std::atan2(map[child].position.y() - centre.y(), map[child].position.x() - centre.x()));
    QSet<int> excluded = moving;
    excluded.insert(target);
    // Whole subtrees of the movers are left out, so their old places do not block the new ones.
    for (int mover : movers)
        for (int descendant : map.descendants(mover))
            excluded.insert(descendant);
    FreeSpotSearch search(map, excluded);
    const int parent = map[target].parent;
    const double away = parent < 0 ? ROOT_GAP_ANGLE : direction_between(map[parent].position, centre);
    const qsizetype count = movers.size();
    QList<QPointF> places;
    for (qsizetype i = 0; i < count; ++i) {
        const double gap = taken.isEmpty() ? away : widest_gap_middle(taken);
        // Three movers are offset by −30°, 0° and +30° from the gap, which is measured afresh for
        // each of them. A lone mover takes the gap itself, which also avoids dividing by zero.
        const double angle =
            count == 1 ? gap : gap - MOVER_SPREAD / 2 + double(i) / double(count - 1) * MOVER_SPREAD;
        const QPointF place = search.find_free_position_near(centre, angle, distance);
        search.reserve(place);
        // The angle of the place found is recorded, not the one asked for, since the search may
        // have turned away from it.
        taken.append(std::atan2(place.y() - centre.y(), place.x() - centre.x()));
        places.append(place);
    }
    return places;
}

QPointF next_child_position(const MapSnapshot& map, int node)
{
    const LayoutNode& record = map[node];
    // The new child is counted too: with three bubbles and any number of cards, n is 4 and the new
    // one takes fan index 3.
    const int n = 1 + int(std::count_if(record.children.cbegin(), record.children.cend(),
                                        [&map](int child) { return !map.is_card(child); }));
    const bool root = record.parent < 0;
    const double outward = root ? 0 : direction_between(map[record.parent].position, record.position);
    const double window = _adaptive_fan_window(n, root);
    const double distance = _adaptive_fan_distance(level_child_distance(record.level), n);
    const double angle = _fan_angle_for_child(n - 1, n, outward, window);
    return FreeSpotSearch(map, {node}).find_free_position_near(record.position, angle, distance);
}
