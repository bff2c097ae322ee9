// Folding ("baking") transforms into design items, so that the selection handles keep working on
// an identity transform: shapes and paths take the transform into their geometry, groups pass it
// on to their children, a rotated rectangle or ellipse becomes a filled path, and text, images,
// SVG and freehand strokes keep theirs.
#pragma once

#include <QTransform>

#include <functional>

class QGraphicsItem;

// Takes an item that baking replaced, already out of its group and scene, instead of deleting it:
// an undo step that must bring the item back keeps it.
using RetiredItemSink = std::function<void(QGraphicsItem* replaced)>;

// Whether the transform rotates or shears.
bool has_rotation(const QTransform& trans);
// The transform's linear part, without its translation.
QTransform create_linear_transform(const QTransform& trans);

// Bakes the item's transform and returns the item that now stands in its place: the same item,
// or for a rotated rectangle or ellipse a new filled path that took its place, stacking,
// selection and connectors in its group or scene, the old item being deleted, or handed to
// `retire` when one is given. An item in no scene and no group leaves the new one to the caller.
QGraphicsItem* bake_transform(QGraphicsItem* item, const RetiredItemSink& retire = {});

// Applies a linear transform to the item's geometry and to every child of a group, moving the
// children to their mapped positions; the item's own position stays. Returns the item that now
// stands in its place: a rectangle or ellipse the transform turns is replaced by a filled path, as
// bake_transform does.
QGraphicsItem* apply_linear_transform_to_subtree_except_root_pos(QGraphicsItem* item, const QTransform& linear,
                                                                 const RetiredItemSink& retire = {});
