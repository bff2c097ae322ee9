// The curved connector from a node of the mind map to its parent. It is a graphics object so its
// opacity can fade while the child folds away or comes back.
#pragma once

#include <QGraphicsObject>
#include <QPainterPath>

class StoryNode;

class MindmapEdge : public QGraphicsObject {
    Q_OBJECT
public:
    MindmapEdge(StoryNode* source, StoryNode* destination);

    StoryNode* source() const { return source_; }
    StoryNode* destination() const { return destination_; }

    // Follows the two ends; called whenever either moves.
    void update_path();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    StoryNode* source_;
    StoryNode* destination_;
    QPainterPath path_;
    QRectF bounds_;
};
