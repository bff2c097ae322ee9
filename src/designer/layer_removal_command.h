// Removing a layer from the sidebar: its items leave the scene as one "Remove Items" step, and the
// same step holds the layer record and the items' references, so that undo brings the layer back
// at its place in the content with its items shown on it again, and redo takes both away once more.
#pragma once

#include "designer/content_records.h"
#include "designer/designer_commands.h"

#include <QUndoCommand>

#include <memory>

class ContentManager;

class RemoveLayerCommand : public QUndoCommand {
public:
    // The layer of that content and the given items (those on it that stand in the scene).
    RemoveLayerCommand(ContentManager& contents, QGraphicsScene& scene, const QString& content_id,
                       const QString& layer_id, const QList<QGraphicsItem*>& items);
    void undo() override;
    void redo() override;

private:
    // The content switched to again: the visibility pass runs and the sidebar's lists follow.
    void _show_current_content();

    ContentManager& contents_;
    QString content_id_;
    LayerRecord layer_;
    qsizetype layer_index_ = 0;
    QList<ContentItemRef> refs_;  // the content's references to items on the layer
    RemoveCommand items_;
};
