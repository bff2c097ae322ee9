// The canvas tools that line the selection up with another item, zoom into a band, take a colour
// from the screen, and create text boxes, lists, dynamic texts, pictures and clipart.
#pragma once

#include "designer/tool.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class DrawMainWindow;
class DynamicTextItem;
class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsScene;
class SvgItem;

// How far the items whose bounds are `sources` move to line up with `reference`: "left", "right",
// "top" and "bottom" match that edge, "center_h" and "center_v" the horizontal or vertical centre.
// No shift for any other kind.
QPointF alignment_shift(const QString& kind, const QRectF& reference, const QRectF& sources);

// What a click at `scene_pos` on `item` lines the selection up with: inside a page's margins the
// area within them, elsewhere on a page the whole page, any other item its bounds.
QRectF alignment_reference(const QGraphicsItem& item, const QPointF& scene_pos);

// The action bar's one-shot picker: the next click names the item to align the `sources` with;
// they move together as one "Transform" step. A click on empty canvas keeps waiting.
class AlignmentTool : public Tool {
public:
    AlignmentTool(const QString& kind, const QList<QGraphicsItem*>& sources, std::function<void()> on_done,
                  const QString& icon_filename);

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;

    // The action's icon from the "icons" folder in the designer's green, pointing at its middle;
    // the cross when the icon is missing or does not render.
    static QCursor alignment_cursor(const QString& icon_filename);

private:
    // Select is current again on the next turn, so that the click that ended the tool does not
    // pick the reference in place of the aligned items; then the action bar hears of it.
    void _finish(CanvasView& view);

    QString kind_;
    QList<QGraphicsItem*> sources_;
    std::function<void()> on_done_;
    QCursor cursor_;
    bool finished_ = false;
};

// A drag spans a band; letting go zooms the view onto it. Stays current.
class ZoomTool : public Tool {
public:
    static constexpr double MIN_BAND = 5.0;  // scene units a band must exceed both ways

    ZoomTool() : Tool(QStringLiteral("Zoom")) {}
    ~ZoomTool() override;

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;

private:
    QPointF press_;
    QGraphicsRectItem* band_ = nullptr;
    QPointer<QGraphicsScene> band_scene_;  // which may clear or go first, taking the band along
};

// Recolours the items selected when it starts with the colour under the next click: the fill, or
// with Shift the outline. Refuses to start without a selected design item.
class EyedropperTool : public Tool {
public:
    EyedropperTool() : Tool(EYEDROPPER_TOOL) {}

    bool activate(CanvasView& view) override;
    void deactivate(CanvasView& view) override;
    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;

private:
    QList<QGraphicsItem*> targets_;
};

// The scale of an item of `natural` size pulled out from `press` to `pointer`: the smaller of the
// two ratios of distance to size; zero while the pointer is left of or above the press point, or
// for a zero side.
double scale_drag_factor(const QPointF& press, const QPointF& pointer, const QSizeF& natural);

// Creation by scale-drag: the new item stands at the press point and the drag sets its scale
// against its natural size. A click without a drag, or one up or to the left, leaves it at its
// natural size rather than invisible. A right release calls the creation off.
class ScaleDragTool : public Tool {
public:
    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;

protected:
    ScaleDragTool(const QString& name, const QCursor& cursor) : Tool(name), cursor_(cursor) {}
    // The new item, not yet in any scene; none to create nothing, and then the tool may no
    // longer exist (it made another current).
    virtual QGraphicsItem* _make_item(CanvasView& view) = 0;
    // The release: the item at its final scale goes to its layer and the Select tool takes over,
    // which ends this tool.
    virtual void _finish(CanvasView& view, QGraphicsItem& item) = 0;

private:
    QCursor cursor_;
    QGraphicsItem* item_ = nullptr;
    QPointF press_;
    QSizeF natural_size_;
};

// A text box ("Text") or a list ("• Item"); it takes the keyboard focus once placed.
class ScaleDragTextTool : public ScaleDragTool {
protected:
    ScaleDragTextTool(const QString& name, const QString& cursor_file, bool list);
    QGraphicsItem* _make_item(CanvasView& view) override;
    void _finish(CanvasView& view, QGraphicsItem& item) override;

private:
    bool list_;
};

class TextTool : public ScaleDragTextTool {
public:
    TextTool() : ScaleDragTextTool(QStringLiteral("Text"), QStringLiteral("text.png"), false) {}
};

class ListTool : public ScaleDragTextTool {
public:
    ListTool() : ScaleDragTextTool(QStringLiteral("List"), QStringLiteral("list.png"), true) {}
};

// A dynamic-text box spanned by the drag, at least MIN_WIDTH by MIN_HEIGHT.
class DynamicTextTool : public Tool {
public:
    static constexpr double MIN_WIDTH = 50.0;
    static constexpr double MIN_HEIGHT = 30.0;

    DynamicTextTool() : Tool(QStringLiteral("Dynamic Text")) {}

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;

private:
    DynamicTextItem* item_ = nullptr;
    QPointF press_;
};

// Asks for a picture file when it becomes current, then places the picture by scale-drag.
// Without a picture the next press only returns to Select.
class ImageTool : public ScaleDragTool {
public:
    inline static const QString FILTER = QStringLiteral("Images (*.png *.jpg *.bmp *.jpeg *.gif *.svg)");

    ImageTool();

    bool activate(CanvasView& view) override;

protected:
    QGraphicsItem* _make_item(CanvasView& view) override;
    void _finish(CanvasView& view, QGraphicsItem& item) override;

private:
    QImage picture_;
    QString path_;
};

// Places the drawing chosen in the Clipart tab: a faint preview follows the drag, whose length
// sets the scale, and the drawing is placed at that scale on the release.
class ClipartTool : public Tool {
public:
    static constexpr double DRAG_PER_SCALE = 20.0;  // scene units of drag for a scale of 1
    static constexpr double MIN_SCALE = 0.5;
    static constexpr double MAX_SCALE = 5.0;

    explicit ClipartTool(CanvasView& canvas);
    ~ClipartTool() override;

    // The scale a drag of that Manhattan length gives.
    static double drag_scale(double manhattan_length);
    // The fill the drawing takes: the canvas's fill colour unless that is invalid or fully
    // transparent, then the clipart green.
    static QString default_fill(const QColor& canvas_fill);

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;

private:
    // The chosen drawing in the canvas's fill; its own colours when it cannot be restyled; none
    // when it does not render at all.
    std::unique_ptr<SvgItem> _build(const CanvasView& view) const;

    DrawMainWindow& window_;  // holds the chosen drawing
    SvgItem* preview_ = nullptr;
    QPointer<QGraphicsScene> preview_scene_;  // which may clear or go first, taking the preview along
    QPointF press_;
};

// What choosing a drawing in the Clipart tab does: the choice is kept, a clipart tool becomes
// current and the status bar says so.
void arm_clipart_tool(CanvasView& view, const QString& path, bool flip_h, bool flip_v);
