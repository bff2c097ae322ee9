/*
 * Draws the curve that joins two nodes. update_path() rebuilds the path from the nodes' current
 * positions and caches it with its bounds; paint() and boundingRect() just read that cache, so a
 * moved end shows once update_path() has run again.
 */
#include "mindmap/mindmap_edge.h"

#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_maths.h"
#include "mindmap/story_node.h"

#include <QPainter>

namespace {

constexpr double EDGE_WIDTH = 2;

}  // namespace

MindmapEdge::MindmapEdge(StoryNode* source, StoryNode* destination) : source_(source), destination_(destination)
{
    setZValue(EDGE_Z);
    setAcceptedMouseButtons(Qt::NoButton);
    update_path();
}

void MindmapEdge::update_path()
{
    if (!source_ || !destination_)
        return;
    // The scene must hear of the change while bounds_ still holds the old rectangle, or its index
    // goes stale.
    prepareGeometryChange();
    path_ = connector_path(source_->pos(), destination_->pos());
    // The pen reaches half its width beyond the curve, so the padding covers it.
    bounds_ = path_.controlPointRect().adjusted(-EDGE_WIDTH, -EDGE_WIDTH, EDGE_WIDTH, EDGE_WIDTH);
}

QRectF MindmapEdge::boundingRect() const { return bounds_; }

void MindmapEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(mindmap_theme::edge, EDGE_WIDTH));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path_);
}

#include "moc_mindmap_edge.cpp"
