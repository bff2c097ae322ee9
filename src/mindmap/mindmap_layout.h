// Where the mind map puts bubbles: the fan of a new child, the first place of a node that has
// none, and the two structural layouts, Auto-Arrange (one radial fan per book, books stacked top
// to bottom) and Tidy (the subtrees of chosen nodes fanned out around the rest of the map). Both
// layouts are heuristic: several passes push tangled branches further out and the best is kept.
// All of it is plain arithmetic on a snapshot of the map.
#pragma once

#include "mindmap/mindmap_snapshot.h"
#include "mindmap/obstacle_field.h"

#include <QHash>
#include <QSet>

// ---- fans of children ----

// The angle spanned by n children: a book's children spread further round than anyone else's.
double _adaptive_fan_window(int n, bool parent_is_root);
// The distance of n children from their parent: more than five stand a little further out.
double _adaptive_fan_distance(double standard_distance, int n);
// The direction of child `index` of n in a fan of `window` centred on `outward`.
double _fan_angle_for_child(int index, int n, double outward, double window);

// ---- mass ----

// A parent's usual child distance scaled up by how heavy the child and its whole family are.
double mass_scaled_distance(const QString& parent_level, double child_mass, double total_mass);
// The direction from one point to another; 0 when they coincide within 0.001.
double direction_between(QPointF from, QPointF to);

// ---- the first place of a node ----

// What the first place of a bubble (not a book, not a card) depends on.
struct NewChildSetting {
    QPointF parent;
    QString parent_level;
    QString level;
    double outward = 0;  // the direction the family grows in
    bool parent_is_root = false;
    QList<double> sibling_masses;  // of the siblings already placed
};

// The best of 48 candidates round the parent against the obstacles (which must already look past
// the parent), or the next free wedge of the fan when every candidate collides.
QPointF initial_child_position(const NewChildSetting& setting, const ObstacleField& obstacles,
                               const ObstacleField::Skip& skip);

// ---- structural layouts ----

// The space Auto-Arrange keeps between one book's tree and the next.
inline constexpr double LAYOUT_BOOK_GAP = 420;

// A distance factor per node for the refinement passes; 1 when absent.
using Boosts = QHash<int, double>;

// Lays the node's visible subtree out on rings round `centre`, within `wedge` round `outward`;
// every place it gives is added to `obstacles` (owned by its node) for whatever is laid out after.
void layout_subtree_by_mass(const MapSnapshot& map, int node, QPointF centre, double wedge, double outward,
                            PositionMap& positions, ObstacleField& obstacles, const Boosts& boosts);

struct LayoutJudgement {
    int score = 0;  // 100 per overlap plus 1 per crossing; lower is better
    QSet<int> offenders;
};
LayoutJudgement evaluate_layout(const MapSnapshot& map, const PositionMap& positions);

struct RefinedLayout {
    PositionMap positions;
    int score = 0;
};
// Runs `compute` up to `passes` times, boosting the branches that overlap or cross, and keeps the
// best result.
RefinedLayout refine_layout(const MapSnapshot& map, const std::function<PositionMap(const Boosts&)>& compute,
                            int passes = 3);

// The whole map laid out afresh: each book at the centre of its acts, the books stacked downwards.
RefinedLayout auto_arrange_structure(const MapSnapshot& map);
// The subtrees of `selected` laid out round their roots, which stay put, clear of every other node.
RefinedLayout tidy_structure(const MapSnapshot& map, const QList<int>& selected, const ObstacleField& obstacles);
// The emptiest of eight directions round the node, or its outward direction with nothing near.
double best_fan_direction(const MapSnapshot& map, int node);
// How wide a tidied subtree fans out, by its root's level.
double tidy_fan_width(const QString& level);
