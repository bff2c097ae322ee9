// A scene's cards on the mind map stand beside its bubble in columns of five, in the scene's own
// card order. This unit measures such a grid, gives each card its slot, finds a free corner for
// the whole grid around the scene, and lays several grids out together without overlaps; it also
// stacks loose cards into one column. Everything works on a snapshot of the map.
#pragma once

#include "mindmap/mindmap_snapshot.h"
#include "mindmap/obstacle_field.h"

inline constexpr int CARDS_PER_COLUMN = 5;
inline constexpr double CARD_COLUMN_GAP = 28;
inline constexpr double CARD_ROW_GAP = 10;
inline constexpr double GRID_SCENE_GAP = 30;

struct CardGridSize {
    double width = 0;
    double height = 0;
};

// The size of a grid of cards of these heights, filled top to bottom, left to right.
CardGridSize card_grid_size(const QList<double>& heights);
// The centre of card `index` of a grid whose top-left corner is `corner`.
QPointF card_slot(const QList<double>& heights, int index, QPointF corner);

// The scene's card children in the scene's card order; cards it does not hold follow in node order.
QList<int> cards_in_planner_order(const MapSnapshot& map, int scene);
// The scenes a tool reaches from a node: a card's scene, a scene itself, or every scene below.
QList<int> scenes_under(const MapSnapshot& map, int node);

// The top-left corner for a grid of `size` beside the scene: the first of eight places around it,
// right first, that meets no visible node (other than the scene and `moving`) nor any of `extra`;
// the right-hand place when all of them collide. The scene stands at `scene_centre`.
QPointF find_card_grid_anchor(const MapSnapshot& map, int scene, QPointF scene_centre, CardGridSize size,
                              const QList<int>& moving, const QList<QRectF>& extra = {});

// The same search against a field of obstacles already gathered; `skip` looks past the scene and
// its moving cards.
QPointF find_card_grid_anchor_in(const ObstacleField& field, QPointF scene_centre, double scene_radius,
                                 CardGridSize size, const ObstacleField::Skip& skip);

// Every card of the scene at its slot, the corner searched with the scene's own cards moving.
// `scene_places` overrides where nodes stand during the search.
PositionMap grid_positions_for_scene(const MapSnapshot& map, int scene, const PositionMap& scene_places = {});

// Where a new card of the scene goes: the slot after the scene's cards in a grid that keeps the
// first card's corner; with no cards yet, a free place beside the scene for a full column.
QPointF new_card_slot(const MapSnapshot& map, int scene);

// The scene's grid with `arrivals` joining after its own cards, the corner searched afresh with
// every card of the grid moving.
PositionMap grid_with_arrivals(const MapSnapshot& map, int scene, const QList<int>& arrivals);

// The grids of the scenes, one after another: each grid's corner is searched against `extra` and
// the grids placed before it, so grids laid out together never overlap.
PositionMap layout_card_grids_aware(const MapSnapshot& map, const QList<int>& scenes, QList<QRectF> extra,
                                    const PositionMap& scene_places = {});

// The cards in one column under the highest of them: grouped by scene in order of first
// appearance, each group in card order, each card's centre below the last by its height + 10.
PositionMap stacked_card_column(const MapSnapshot& map, const QList<int>& cards);
