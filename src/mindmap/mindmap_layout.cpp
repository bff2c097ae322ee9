/*
 * Computes places for nodes from a snapshot of the map, without touching the nodes themselves.
 * layout_subtree_by_mass() spreads the children of a node on a ring and recurses, giving branches
 * with more visible leaves a wider share of the angle, while a shared ObstacleField records what
 * is already placed. Auto-arranging and tidying both run it through refine_layout(), which scores
 * the result with evaluate_layout(), pushes the offending branches further out and tries again,
 * keeping the best attempt. Angles are in radians, with 0 pointing right and, since y points down,
 * positive angles turning clockwise.
 */
#include "mindmap/mindmap_layout.h"

#include "mindmap/mindmap_style.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double FULL_TURN = 2 * PI;

// Candidates for a node's first place: angles across the window, and how much further out to try.
constexpr int INITIAL_ANGLE_STEPS = 16;
constexpr double INITIAL_DISTANCE_FACTORS[]{1.0, 1.2, 1.5};
// Counted in shares of the standard distance: going out to factor 1.5 costs 0.7 * 0.5 = 0.35 of
// it, so a further place wins only if it has at least that much more room around it.
constexpr double FURTHER_OUT_PENALTY = 0.7;
// Small enough to do little more than break ties in favour of the outward direction.
constexpr double OFF_AXIS_PENALTY = 0.001;
constexpr double LIGHTEST_SIBLING = 0.5;

// Rings of children.
constexpr double RING_EQUAL_BLEND = 0.45;
constexpr double RING_SIBLING_GAP = 46;
// A ring that would need more than this many standard distances gets a wider wedge first.
constexpr double RING_MAX_DIST_MULT = 2.4;
constexpr double RING_MAX_WEDGE_MULT = 2.0;
constexpr double RING_SUBSECTOR_SHRINK = 0.82;
constexpr double RING_MIN_SUBSECTOR = 26.0 * PI / 180;
constexpr double RING_CLEAR_PAD = 14;
// Must stay in ascending order: the first factor that clears the obstacles is taken, and the last
// one serves when none does.
constexpr double RING_PUSH_OUT[]{1.15, 1.3, 1.5, 1.75, 2.0, 2.5, 3.0};

// Auto-Arrange.
constexpr double ROOT_DIST_MULT = 2.0;
constexpr double START_ANGLE = -PI / 2;  // the first act at 12 o'clock
constexpr double ACT_WEDGE_FRAC = 0.85;
constexpr double LONE_ACT_WEDGE = 4 * PI / 3;

// Refinement.
constexpr double BOOST_STEP = 1.28;
// The boost grows to 1.28, 1.64, 2.10 and 2.68, and the fifth step is cut off here.
constexpr double BOOST_MAX = 3.2;
// Ends the walk up the tree even if the parents should form a loop.
constexpr int MAX_CHAIN = 128;

// Fan direction of a tidied subtree.
constexpr double SAMPLE_RADIUS_MULT = 1.8;
constexpr double NEARBY_MULT = 1.5;
constexpr int DIRECTIONS = 8;

QPointF at_angle(QPointF centre, double angle, double distance)
{
    return centre + QPointF(std::cos(angle), std::sin(angle)) * distance;
}

// The angle between two directions, folded into 0 to pi.
double angular_distance(double a, double b)
{
    // The long way round is swapped for the short one: directions 3 and -3 differ by 6, which
    // folds to about 0.28.
    const double turned = std::fmod(std::abs(a - b), FULL_TURN);
    return turned > PI ? FULL_TURN - turned : turned;
}

// How strongly the child's own mass and the total mass of the children lengthen the distance, in
// that order.
std::pair<double, double> mass_weights(const QString& parent_level)
{
    if (parent_level == QLatin1String("Book"))
        return {0.1, 0.08};
    if (parent_level == QLatin1String("Chapter") || parent_level == QLatin1String("Scene"))
        return {0.4, 0.3};
    return {0.25, 0.18};
}

// The ring radius that keeps neighbours on the ring at least a chord apart.
double ring_radius(const QList<double>& sectors, double wedge, double standard, double least_chord)
{
    const int n = int(sectors.size());
    // A lone child, or a wedge with no width, has no neighbours to keep apart.
    if (n == 1 || wedge <= 0.001)
        return standard;
    double smallest = std::numeric_limits<double>::max();
    for (int i = 0; i + 1 < n; ++i)
        smallest = std::min(smallest, sectors[i] / 2 + sectors[i + 1] / 2);
    // On a full circle the last child is also next to the first.
    if (std::abs(wedge - FULL_TURN) <= 0.001)
        smallest = std::min(smallest, sectors[n - 1] / 2 + sectors[0] / 2);
    // Keeps the sine below from reaching zero.
    smallest = std::max(smallest, 0.001);
    // Two children round a full circle face each other and come here; they take the standard
    // distance.
    if (smallest >= PI)
        return standard;
    // Points an angle t apart on a circle are 2 * r * sin(t / 2) from each other, solved here for
    // r: with 60 degrees between neighbours and a chord of 120, the radius is 120 / (2 * 0.5) =
    // 120, unless the standard is larger.
    return std::max(standard, least_chord / (2 * std::sin(smallest / 2)));
}

// Stretches or shrinks the sectors so that they add up to the wedge and keep their proportions: 1
// and 3 over a half turn become an eighth and three eighths of a turn. Without a wedge or a sum
// they are all 0, which avoids a division by zero.
QList<double> scaled_sectors(const QList<double>& raw, double wedge)
{
    double sum = 0;
    for (double sector : raw)
        sum += sector;
    QList<double> sectors;
    for (double sector : raw)
        sectors.append(wedge == 0 || sum <= 0 ? 0 : sector * wedge / sum);
    return sectors;
}

// The middles of the sectors, walked from one edge of the wedge.
QList<double> sector_middles(const QList<double>& sectors, double wedge, double outward)
{
    QList<double> middles;
    double cursor = outward - wedge / 2;
    for (double sector : sectors) {
        // With a wedge of 2 around outward 0, sectors of 0.5 and 1.5 start at -1 and have their
        // middles at -0.75 and 0.25. A lone child goes straight outward.
        middles.append(sectors.size() == 1 ? outward : cursor + sector / 2);
        cursor += sector;
    }
    return middles;
}

// The node itself comes first and its root last, which add_branch_offenders() relies on to find
// the nearest common ancestor.
QList<int> ancestor_chain(const MapSnapshot& map, int node)
{
    QList<int> chain;
    for (int at = node; at >= 0 && chain.size() < MAX_CHAIN; at = map[at].parent)
        chain.append(at);
    return chain;
}

// The two branches under the nearest common ancestor of two nodes that got in each other's way.
void add_branch_offenders(const MapSnapshot& map, int a, int b, QSet<int>& offenders)
{
    const QList<int> chain_a = ancestor_chain(map, a);
    const QList<int> chain_b = ancestor_chain(map, b);
    // The first entry of one chain that is also in the other is the nearest common ancestor, and
    // the entries just before it are the branches to push apart. For a under x and b under y, with
    // x and y under c, these are x and y. If one node is the other's ancestor, there is a single
    // branch to blame; nodes under different roots share no ancestor and add none.
    for (int i = 0; i < chain_a.size(); ++i) {
        const int j = int(chain_b.indexOf(chain_a[i]));
        if (j < 0)
            continue;
        if (i > 0)
            offenders.insert(chain_a[i - 1]);
        if (j > 0)
            offenders.insert(chain_b[j - 1]);
        return;
    }
}

// The sign tells on which side of the line from p to q the point r lies; 0 means on the line.
double ccw(QPointF p, QPointF q, QPointF r)
{
    return (r.y() - p.y()) * (q.x() - p.x()) - (q.y() - p.y()) * (r.x() - p.x());
}

// Two segments cross when each has its ends on opposite sides of the other. Segments lying along
// the same line give 0 throughout and do not count.
bool segments_cross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    return (ccw(c, d, a) > 0) != (ccw(c, d, b) > 0) && (ccw(a, b, c) > 0) != (ccw(a, b, d) > 0);
}

// One book laid out alone round the origin; returns the nodes it placed.
QList<int> layout_book(const MapSnapshot& map, int book, PositionMap& positions, const Boosts& boosts)
{
    positions[book] = QPointF(0, 0);
    const QList<int> acts = map.visible_structural_children(book);
    const int n = int(acts.size());
    const double distance = ROOT_DIST_MULT * level_child_distance(map[book].level);
    // Each act's subtree may fan over 85 percent of its share of the circle, up to 240 degrees:
    // three acts get 102 degrees each, a lone act the full 240. The inner maximum keeps a book
    // without acts from dividing by zero.
    const double fan = n == 1 ? LONE_ACT_WEDGE : std::min(ACT_WEDGE_FRAC * FULL_TURN / std::max(n, 1), LONE_ACT_WEDGE);
    ObstacleField obstacles;
    obstacles.add(map.obstacle_square(book, QPointF(0, 0)), book);
    QList<double> angles;
    for (int i = 0; i < n; ++i) {
        angles.append(START_ANGLE + i * FULL_TURN / n);
        positions[acts[i]] = at_angle(QPointF(0, 0), angles[i], distance * boosts.value(acts[i], 1.0));
        obstacles.add(map.obstacle_square(acts[i], *positions[acts[i]]), acts[i]);
    }
    // Runs after all acts are placed, so the first act's subtree already steers clear of the last
    // act.
    for (int i = 0; i < n; ++i)
        layout_subtree_by_mass(map, acts[i], *positions[acts[i]], fan, angles[i], positions, obstacles, boosts);
    QList<int> placed{book};
    // Descendants without a place, such as those the layout does not reach, are left out, so the
    // caller may dereference each position it gets.
    for (int node : map.descendants(book))
        if (positions[node])
            placed.append(node);
    return placed;
}

}  // namespace

double _adaptive_fan_window(int n, bool parent_is_root)
{
    if (n <= 1)
        return 0;
    // Round a root these windows spread the children evenly over the circle, because
    // _fan_angle_for_child() puts them on both edges: four children get 270 degrees, and its three
    // gaps are 90 each.
    if (parent_is_root) {
        if (n == 2)
            return PI;
        if (n == 3)
            return 4 * PI / 3;
        return FULL_TURN - FULL_TURN / n;
    }
    switch (n) {
    case 2:
        return PI / 2;
    case 3:
        return 2 * PI / 3;
    case 4:
        return PI;
    case 5:
        return 7 * PI / 6;
    default:
        return 5 * PI / 4;
    }
}

double _adaptive_fan_distance(double standard_distance, int n)
{
    if (n < 6)
        return standard_distance;
    // Crowded fans move outward by 6 percent per child from the sixth on: 1.06 times the standard
    // for 6, and at most 1.6 times, reached with 15.
    return standard_distance * (1 + std::min(0.6, (n - 5) * 0.06));
}

double _fan_angle_for_child(int index, int n, double outward, double window)
{
    if (n <= 1)
        return outward;
    // The first and last child sit on the edges of the window: three children over a half turn
    // stand at outward minus 90 degrees, outward, and outward plus 90. The early return also
    // avoids dividing by n - 1 = 0.
    return outward - window / 2 + (double(index) / (n - 1)) * window;
}

double mass_scaled_distance(const QString& parent_level, double child_mass, double total_mass)
{
    const auto [child_weight, total_weight] = mass_weights(parent_level);
    // The logarithm lets heavy branches push outward without running away, and the lower bound of
    // 1 keeps light ones from shrinking the distance. Under an Act, a child of mass 1 adds
    // nothing, while a total of 10 multiplies the distance by about 1.41.
    return level_child_distance(parent_level) * (1 + child_weight * std::log(std::max(1.0, child_mass)))
           * (1 + total_weight * std::log(std::max(1.0, total_mass)));
}

double direction_between(QPointF from, QPointF to)
{
    const QPointF delta = to - from;
    // Points that coincide have no direction, so 0 stands in.
    if (std::abs(delta.x()) < 0.001 && std::abs(delta.y()) < 0.001)
        return 0;
    return std::atan2(delta.y(), delta.x());
}

QPointF initial_child_position(const NewChildSetting& setting, const ObstacleField& obstacles,
                               const ObstacleField::Skip& skip)
{
    const int n = int(setting.sibling_masses.size()) + 1;
    // Starts with the new child's own mass of 1; the siblings are added to it.
    double total = 1.0;
    QList<double> masses;
    for (double mass : setting.sibling_masses) {
        masses.append(std::max(LIGHTEST_SIBLING, mass));
        total += masses.last();
    }
    const double d = mass_scaled_distance(setting.parent_level, 1.0, total);
    // Round a root the whole circle is open; elsewhere the 60 degrees opposite the outward
    // direction are kept free.
    const double window = setting.parent_is_root ? FULL_TURN : 5 * PI / 3;
    const double half_side = level_radius(setting.level);

    std::optional<QPointF> best;
    double best_score = 0;
    for (int k = 0; k < INITIAL_ANGLE_STEPS; ++k) {
        // Sixteen angles from edge to edge, 20 degrees apart in the narrower window and 24 round a
        // root, where the first and the last point the same way.
        const double angle = setting.outward - window / 2 + double(k) / (INITIAL_ANGLE_STEPS - 1) * window;
        for (double factor : INITIAL_DISTANCE_FACTORS) {
            const QPointF candidate = at_angle(setting.parent, angle, d * factor);
            if (obstacles.meets(square_around(candidate, half_side), skip))
                continue;
            // The best place is the one with the most room to its nearest neighbour, less the two
            // penalties. On equal scores the earlier candidate stays.
            const double score = obstacles.nearest_centre_distance(candidate, skip)
                                 - FURTHER_OUT_PENALTY * d * (factor - 1)
                                 - OFF_AXIS_PENALTY * d * angular_distance(angle, setting.outward);
            if (!best || score > best_score) {
                best = candidate;
                best_score = score;
            }
        }
    }
    if (best)
        return *best;
    // Crowded all round: the next wedge of the fan, sized by the siblings' masses.
    double cursor = setting.outward - window / 2;
    // Half the window is shared equally and half by mass, so the wedges fill it exactly. With one
    // sibling of mass 3 and a window of 300 degrees, the sibling takes 75 + 112.5 = 187.5 and the
    // new child 75 + 37.5 = 112.5, which puts its middle 93.75 degrees past outward.
    for (double mass : std::as_const(masses))
        cursor += 0.5 * window / n + 0.5 * window * mass / total;
    const double wedge = 0.5 * window / n + 0.5 * window * 1.0 / total;
    return at_angle(setting.parent, cursor + wedge / 2, d);
}

// Places the children of a node whose own place is already settled, then theirs in turn. It adds
// to both positions and obstacles, so the order of calls matters: subtrees laid out later give way
// to earlier ones.
void layout_subtree_by_mass(const MapSnapshot& map, int node, QPointF centre, double wedge, double outward,
                            PositionMap& positions, ObstacleField& obstacles, const Boosts& boosts)
{
    const QList<int> children = map.visible_structural_children(node);
    const int n = int(children.size());
    if (n == 0)
        return;
    // A lone child needs no wedge of its own, but its subtree may still use the width its parent
    // was given, so that width is kept aside.
    const double available = wedge;
    wedge = n == 1 ? 0 : std::clamp(wedge, 0.0, FULL_TURN);

    QList<double> weights;
    double total_weight = 0;
    double child_radius = 0;
    for (int child : children) {
        // At least 1, so the total weight below is never zero.
        weights.append(std::max(1, map.visible_leaf_count(child)));
        total_weight += weights.last();
        child_radius = std::max(child_radius, map.radius(child));
    }
    QList<double> raw;
    // 45 percent of the wedge is shared equally, so light branches are not squeezed out, and the
    // rest by leaves. Over 180 degrees, children with 1 and 3 leaves get 40.5 + 24.75 = 65.25 and
    // 40.5 + 74.25 = 114.75.
    for (double weight : std::as_const(weights))
        raw.append(RING_EQUAL_BLEND * wedge / n + (1 - RING_EQUAL_BLEND) * wedge * weight / total_weight);
    QList<double> sectors = scaled_sectors(raw, wedge);

    const double standard = level_child_distance(map[node].level);
    const double least_chord = 2 * child_radius + RING_SIBLING_GAP;
    double radius = ring_radius(sectors, wedge, standard, least_chord);
    // Rather than send the children very far away, the wedge is doubled, up to a full circle, and
    // the radius worked out again. It may then reach beyond the width the caller allowed.
    if (radius > RING_MAX_DIST_MULT * standard && wedge != 0) {
        wedge = std::min(RING_MAX_WEDGE_MULT * wedge, FULL_TURN);
        sectors = scaled_sectors(sectors, wedge);
        radius = ring_radius(sectors, wedge, standard, least_chord);
    }
    const QList<double> middles = sector_middles(sectors, wedge, outward);

    // The ring moves outward as a whole when it meets something: children never scatter.
    const ObstacleField::Skip skip_self = [node](int owner) { return owner == node; };
    // Tests each child's square, padded, at the given radius. The node itself is skipped because
    // its ring surrounds it.
    const auto ring_clear = [&](double at) {
        for (double angle : middles)
            if (obstacles.meets(square_around(at_angle(centre, angle, at), child_radius + RING_CLEAR_PAD), skip_self))
                return false;
        return true;
    };
    if (!obstacles.empty() && !ring_clear(radius)) {
        // If none of the factors clears the ring, the largest is used and the overlap is left for
        // refine_layout() to judge.
        double factor = RING_PUSH_OUT[std::size(RING_PUSH_OUT) - 1];
        for (double push : RING_PUSH_OUT)
            if (ring_clear(radius * push)) {
                factor = push;
                break;
            }
        radius *= factor;
    }

    for (int i = 0; i < n; ++i) {
        // The boost moves a single child off the common ring, after the clearance test.
        positions[children[i]] = at_angle(centre, middles[i], radius * boosts.value(children[i], 1.0));
        obstacles.add(map.obstacle_square(children[i], *positions[children[i]]), children[i]);
    }
    // A separate loop, so that all the siblings are obstacles before the first subtree is laid
    // out.
    for (int i = 0; i < n; ++i) {
        // The subtree gets a little less than its sector, which leaves a gap to the next one: 100
        // degrees become 82. A child that has children of its own gets at least 26.
        double fan = (n == 1 ? available : sectors[i]) * RING_SUBSECTOR_SHRINK;
        if (!map.visible_structural_children(children[i]).isEmpty())
            fan = std::max(fan, RING_MIN_SUBSECTOR);
        fan = std::min(fan, FULL_TURN);
        layout_subtree_by_mass(map, children[i], *positions[children[i]], fan, middles[i], positions, obstacles,
                               boosts);
    }
}

LayoutJudgement evaluate_layout(const MapSnapshot& map, const PositionMap& positions)
{
    // Both counts look at pairs, so each sweeps its items sorted by left edge and compares an item
    // only with those that start before it ends: on a spread-out map that is a few per item.
    struct Placed {
        int node;
        QPointF at;
        double radius;
    };
    std::vector<Placed> placed;
    double widest = 0;
    // Cards are left out, so neither their overlaps nor the lines to them count.
    for (int index = 0; index < map.size(); ++index)
        if (positions[index] && !map.is_card(index)) {
            placed.push_back({index, *positions[index], map.radius(index)});
            widest = std::max(widest, placed.back().radius);
        }
    LayoutJudgement judgement;
    int overlaps = 0;
    // The order by x lets the inner loop stop early. Once the gap in x reaches this node's radius
    // plus the widest one, neither this partner nor a later one can touch it.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at.x() < b.at.x(); });
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size() && placed[j].at.x() - placed[i].at.x() < placed[i].radius + widest;
             ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (map[a.node].parent == b.node || map[b.node].parent == a.node)
                continue;
            // Circles may intrude on each other by up to one unit before it counts.
            if (QLineF(a.at, b.at).length() < a.radius + b.radius - 1) {
                ++overlaps;
                add_branch_offenders(map, a.node, b.node, judgement.offenders);
            }
        }

    struct Edge {
        int child;
        QPointF from;
        QPointF to;
        QRectF bounds;
    };
    std::vector<Edge> edges;  // from each placed node's parent to it
    // A root, or a node whose parent has no place, has no line to check.
    for (const Placed& node : placed)
        if (const int parent = map[node.node].parent; parent >= 0 && positions[parent])
            edges.push_back({node.node, *positions[parent], node.at, QRectF(*positions[parent], node.at).normalized()});
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.bounds.left() < b.bounds.left(); });
    int crossings = 0;
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size() && edges[j].bounds.left() <= edges[i].bounds.right(); ++j) {
            const Edge& a = edges[i];
            const Edge& b = edges[j];
            const int pa = map[a.child].parent;
            const int pb = map[b.child].parent;
            // Lines that share a node meet there by nature: those of siblings, and those of a node
            // and its own child.
            if (pa == pb || pa == b.child || pb == a.child)
                continue;
            // The sweep has settled only that the two overlap in x; this rules out pairs that lie
            // above one another.
            if (a.bounds.top() > b.bounds.bottom() || b.bounds.top() > a.bounds.bottom())
                continue;
            if (segments_cross(a.from, a.to, b.from, b.to)) {
                ++crossings;
                add_branch_offenders(map, a.child, b.child, judgement.offenders);
            }
        }
    // One overlap weighs as much as a hundred crossings, so lines may cross to keep nodes apart.
    judgement.score = 100 * overlaps + crossings;
    return judgement;
}

RefinedLayout refine_layout(const MapSnapshot& map, const std::function<PositionMap(const Boosts&)>& compute,
                            int passes)
{
    Boosts boosts;
    RefinedLayout best;
    // The first pass is kept whatever its score, and later ones replace it only by being better,
    // so a boost that makes things worse does no harm to the result.
    for (int pass = 0; pass < passes; ++pass) {
        PositionMap positions = compute(boosts);
        const LayoutJudgement judgement = evaluate_layout(map, positions);
        if (pass == 0 || judgement.score < best.score)
            best = {std::move(positions), judgement.score};
        if (judgement.score == 0)
            break;
        // Boosts build up from pass to pass: a branch that offends twice stands at 1.28 * 1.28,
        // about 1.64 times its distance.
        for (int offender : judgement.offenders)
            boosts[offender] = std::min(boosts.value(offender, 1.0) * BOOST_STEP, BOOST_MAX);
    }
    return best;
}

RefinedLayout auto_arrange_structure(const MapSnapshot& map)
{
    return refine_layout(map, [&map](const Boosts& boosts) {
        PositionMap positions = map.no_positions();
        std::optional<double> running_top;
        for (int book : map.roots) {
            // Each book is laid out around the origin as if it were alone, and then moved down as
            // a block below the one before.
            const QList<int> placed = layout_book(map, book, positions, boosts);
            // The book itself sits at y 0, so its extent starts there and grows both ways.
            double top = 0;
            double bottom = 0;
            for (int node : placed) {
                top = std::min(top, positions[node]->y() - map.radius(node));
                bottom = std::max(bottom, positions[node]->y() + map.radius(node));
            }
            // Brings the top of this book to the running top: if that is 400 and the book reaches
            // up to -200, it shifts by 600. The first book stays round the origin.
            const double shift = running_top ? *running_top - top : 0;
            for (int node : placed)
                positions[node]->ry() += shift;
            running_top = bottom + shift + LAYOUT_BOOK_GAP;
        }
        return positions;
    });
}

RefinedLayout tidy_structure(const MapSnapshot& map, const QList<int>& selected, const ObstacleField& obstacles)
{
    QList<double> directions;
    // Chosen once from the places on the map, so the fans point the same way in each pass and just
    // the boosts differ.
    for (int node : selected)
        directions.append(best_fan_direction(map, node));
    return refine_layout(map, [&](const Boosts& boosts) {
        PositionMap positions = map.no_positions();
        // A fresh copy for each pass, or the nodes placed in the last one would stand in the way
        // of this one.
        ObstacleField field = obstacles;
        for (int i = 0; i < selected.size(); ++i) {
            const int node = selected[i];
            // The selected nodes keep their place and just what hangs below them is laid out.
            // Later ones in the list also avoid the subtrees of earlier ones.
            positions[node] = map[node].position;
            layout_subtree_by_mass(map, node, map[node].position, tidy_fan_width(map[node].level), directions[i],
                                   positions, field, boosts);
        }
        return positions;
    });
}

double tidy_fan_width(const QString& level)
{
    if (level == QLatin1String("Book"))
        return FULL_TURN;
    if (level == QLatin1String("Act"))
        return 4 * PI / 3;
    if (level == QLatin1String("Chapter"))
        return PI;
    if (level == QLatin1String("Scene"))
        return PI / 2;
    return 5 * PI / 3;
}

// Picks the emptiest of eight directions around the node for its children to fan into.
double best_fan_direction(const MapSnapshot& map, int node)
{
    const QPointF centre = map[node].position;
    // Nodes within 1.5 * 1.8 = 2.7 child distances count as neighbours.
    const double reach = NEARBY_MULT * SAMPLE_RADIUS_MULT * level_child_distance(map[node].level);
    QList<double> nearby;
    for (int other = 0; other < map.size(); ++other) {
        // The node's own descendants are ignored, since they are what the fan is about to place.
        if (other == node || !map[other].visible || map.has_ancestor(other, node))
            continue;
        if (QLineF(centre, map[other].position).length() <= reach)
            nearby.append(direction_between(centre, map[other].position));
    }
    // With no neighbours the fan points away from the parent, or to the right for a root.
    if (nearby.isEmpty()) {
        const int parent = map[node].parent;
        return parent < 0 ? 0 : direction_between(map[parent].position, centre);
    }
    int best_direction = 0;
    qsizetype fewest = nearby.size() + 1;
    for (int k = 0; k < DIRECTIONS; ++k) {
        const double direction = k * FULL_TURN / DIRECTIONS;
        // Counts the neighbours less than 45 degrees to either side, so adjacent directions
        // overlap by half. Ties go to the first direction tried, starting at the right.
        const qsizetype count = std::count_if(nearby.cbegin(), nearby.cend(), [direction](double angle) {
            return angular_distance(angle, direction) < PI / 4;
        });
        if (count < fewest) {
            fewest = count;
            best_direction = k;
        }
    }
    return best_direction * FULL_TURN / DIRECTIONS;
}
