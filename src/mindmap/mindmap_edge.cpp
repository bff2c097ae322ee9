#include "mindmap/mindmap_edge.h"

#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_maths.h"
#include "mindmap/story_node.h"

#include <QPainter>

namespace {

constexpr double EDGE_WIDTH = 2;

}  // namespace

BubbleEdge::BubbleEdge(StoryNode* source, StoryNode* destination) : source_(source), destination_(destination)
{
    setZValue(EDGE_Z);
    setAcceptedMouseButtons(Qt::NoButton);
    update_path();
}

void BubbleEdge::update_path()
{
    if (!source_ || !destination_)
        return;
    prepareGeometryChange();
    path_ = connector_path(source_->pos(), destination_->pos());
    bounds_ = path_.controlPointRect().adjusted(-EDGE_WIDTH, -EDGE_WIDTH, EDGE_WIDTH, EDGE_WIDTH);
}

QRectF BubbleEdge::boundingRect() const { return bounds_; }

void BubbleEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(bubbles_theme::edge, EDGE_WIDTH));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path_);
}
