// The undo commands of the designer canvas. Commands for changes the caller has already made
// (move, add, paste, node edits, segment toggles; transforms as snapshot steps) change nothing
// when pushed; removal, cut, glue, slice and font sizes do their work in redo. Every command keeps
// the items it may bring back alive (ItemCustody); only the font sizes of one gesture merge.
#pragma once

#include "designer/item_record.h"
#include "designer/polygon_item.h"
#include "designer/scene_snapshot.h"

#include <QUndoCommand>

class DynamicTextItem;
class QGraphicsItem;
class QGraphicsScene;
struct PathComponent;

// How commands reach the designer's contents: an item joins a content on a layer, or leaves the
// one it is in. The content manager answers it; the commands keep each item's ContentTag.
class ContentRegister {
public:
    virtual ~ContentRegister() = default;
    virtual void register_item(QGraphicsItem& item, const ContentTag& tag) = 0;
    virtual void unregister_item(QGraphicsItem& item) = 0;
};

class MoveCommand : public QUndoCommand {
public:
    // Items inside another listed item move with it and are dropped from the step.
    MoveCommand(const QList<QGraphicsItem*>& items, const QList<QPointF>& old_positions,
                const QList<QPointF>& new_positions, QGraphicsScene& scene);
    void undo() override;
    void redo() override;

private:
    struct Moved {
        HeldItem held;
        QPointF from;
        QPointF to;
    };
    QList<Moved> moved_;
};

// A resize, rotation or alignment, recorded as snapshots of the items so that undo brings back
// the exact geometry that baking folded into paths, nodes and children, and the items it replaced.
class TransformCommand : public SceneSnapshotCommand {
public:
    TransformCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene)
        : SceneSnapshotCommand(items, scene, QStringLiteral("Transform"))
    {
    }
};

// Add and paste: redo puts back what stands in no scene, undo takes out what stands in this one;
// contents are not touched.
class PasteCommand : public QUndoCommand {
public:
    PasteCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene,
                 const QString& text = QStringLiteral("Paste Items"));
    void undo() override;
    void redo() override;

private:
    QGraphicsScene& scene_;
    QList<HeldItem> items_;
};

class AddCommand : public PasteCommand {
public:
    AddCommand(QGraphicsItem* item, QGraphicsScene& scene) : PasteCommand({item}, scene, QStringLiteral("Add Item")) {}
};

// Takes the items and everything that leaves with them (removal_companions) out of the scene;
// undo puts them back in reverse order where they stood.
class RemoveCommand : public QUndoCommand {
public:
    RemoveCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene);
    void undo() override;
    void redo() override;

private:
    struct Removed {
        HeldItem held;
        QPointF pos;
        double z_value = 0.0;
        QTransform transform;
        QGraphicsItem* parent = nullptr;
    };
    QGraphicsScene& scene_;
    QList<Removed> removed_;
};

// Hides the items and takes them out of their contents; the clipboard's clones are made before.
class CutCommand : public QUndoCommand {
public:
    CutCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene, ContentRegister* contents);
    void undo() override;
    void redo() override;

private:
    struct Cut {
        HeldItem held;
        bool visible = true;
        std::optional<ContentTag> tag;
    };
    ContentRegister* contents_;
    QList<Cut> cut_;
};

// Glue (the union of the polygons) and Slice (each polygon without the others, and every
// overlap as a white dashed piece). Redo builds the results afresh each time.
class BooleanOpCommand : public QUndoCommand {
public:
    enum class Operation { Glue, Slice };

    BooleanOpCommand(const QList<PolygonItem*>& polygons, Operation operation, QGraphicsScene& scene,
                     ContentRegister* contents);
    void undo() override;
    void redo() override;

    const QList<PolygonItem*>& results() const { return result_items_; }

private:
    struct Source {
        HeldItem held;
        PolygonItem* polygon = nullptr;
        QPointF pos;
        double z_value = 0.0;
        PolygonGeometry geometry;
        QColor fill_color;
        QColor outline_color;
        double outline_width = 0.0;
        Qt::PenStyle outline_style = Qt::SolidLine;
        std::optional<ContentTag> tag;
        QPainterPath outline;  // in scene coordinates; item transforms are not taken into account
    };

    void _glue();
    void _slice();
    PolygonItem* _add_result(const PathComponent& component, const Source& style, double z_value,
                             const std::optional<ContentTag>& tag);
    void _leave_content(QGraphicsItem& item);
    void _join_content(QGraphicsItem& item, const std::optional<ContentTag>& tag);

    Operation operation_;
    QGraphicsScene& scene_;
    ContentRegister* contents_;
    QList<Source> sources_;
    QList<HeldItem> results_;
    QList<PolygonItem*> result_items_;
};

// Nodes, handles and segment types of a polygon before and after an edit.
class NodeEditCommand : public QUndoCommand {
public:
    NodeEditCommand(PolygonItem& polygon, const PolygonGeometry& before, const PolygonGeometry& after,
                    int old_selected_node = -1);
    void undo() override;
    void redo() override;

private:
    HeldItem held_;
    PolygonItem& polygon_;
    PolygonGeometry before_;
    PolygonGeometry after_;
    int old_selected_node_;
};

class SegmentTypeCommand : public QUndoCommand {
public:
    SegmentTypeCommand(PolygonItem& polygon, const QList<SegmentType>& before, const QList<SegmentType>& after);
    void undo() override;
    void redo() override;

private:
    HeldItem held_;
    PolygonItem& polygon_;
    QList<SegmentType> before_;
    QList<SegmentType> after_;
};

// "Change Font Size": every dynamic text takes one size, each keeping its family; undo gives each
// its own size back. The steps of one gesture (EditGestures) on the same texts are one step.
class FontSizeCommand : public QUndoCommand {
public:
    FontSizeCommand(const QList<DynamicTextItem*>& texts, double size, int gesture);
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    // Whether some text has another size now.
    bool changes_anything() const;

private:
    struct Resized {
        HeldItem held;
        DynamicTextItem* text = nullptr;
        double before = 0.0;
    };
    QList<Resized> resized_;
    double size_;
    int gesture_;
};

// Record an edit the polygon made of itself on its scene's undo stack, if it has one.
void push_polygon_node_edit(PolygonItem& polygon, const PolygonGeometry& before, int old_selected_node);
void push_segment_toggle(PolygonItem& polygon, const QList<SegmentType>& before);
