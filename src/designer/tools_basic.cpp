/*
 * Implements aligning, zooming, colour picking and clipart placement as tools driven by the
 * canvas's mouse events. A press starts the gesture, moves update the cursor or a temporary item,
 * and a release or the press itself completes it. Align, the eyedropper and clipart then make
 * Select current, which ends the running tool, so whatever is needed later must be copied out
 * first. Items remembered between events are bare pointers, which the helpers at the top check
 * against the scene by address.
 */
#include "designer/tools_basic.h"

#include "designer/base_item.h"
#include "designer/canvas_view.h"
#include "designer/clipart_browser.h"
#include "designer/content_manager.h"
#include "designer/designer_assets.h"
#include "designer/designer_commands.h"
#include "designer/draw_main_window.h"
#include "designer/page_item.h"
#include "designer/path_items.h"
#include "designer/selection_handler.h"
#include "designer/svg_item.h"
#include "designer/tool_creation.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {

inline const QColor ALIGN_CURSOR_COLOR{12, 99, 79};
inline const QColor ZOOM_BAND_COLOR{0x31, 0x8d, 0x1f};
constexpr double ZOOM_BAND_WIDTH = 1.2;
constexpr double ZOOM_BAND_Z = 10000.0;
constexpr double CLIPART_PREVIEW_OPACITY = 0.75;
// Shifts smaller than this on both axes count as none, so an already aligned selection adds no
// undo step.
constexpr double NO_SHIFT = 0.000001;
constexpr int PICK_MESSAGE_MS = 2000;
constexpr int APPLIED_MESSAGE_MS = 1500;
constexpr int INVALID_PIXEL_MS = 1000;
constexpr int CLIPART_READY_MS = 3000;
constexpr int CLIPART_INSERTED_MS = 2000;

// The items that still stand in the view's scene; compared by address, so that an item that left
// and was destroyed meanwhile is never touched.
QList<QGraphicsItem*> still_in_scene(const CanvasView& view, QList<QGraphicsItem*> items)
{
    const QList<QGraphicsItem*> present = view.scene()->items();
    items.removeIf([&](const QGraphicsItem* item) { return !present.contains(item); });
    return items;
}

// Deletes what a tool showed during a gesture that never ended, unless its scene has cleared or
// gone and taken it along; compared by address only.
void delete_if_still_shown(QGraphicsItem* item, const QPointer<QGraphicsScene>& scene)
{
    // The QPointer turns null when the scene is destroyed, so it is tested before the scene is
    // asked for its items. Deleting an item also takes it out of its scene.
    if (item && scene && scene->items().contains(item))
        delete item;
}

// The item a click on the canvas means: a grip or a text's anchor stands for the item it belongs to.
QGraphicsItem* item_meant_at(const CanvasView& view, const QPoint& view_pos)
{
    const QList<QGraphicsItem*> hits = view.items(view_pos);
    if (hits.isEmpty())
        return nullptr;
    // The view lists hits from the topmost down. A grip without a parent gives null, which the
    // caller treats like empty canvas.
    QGraphicsItem* item = hits.first();
    if (dynamic_cast<TransformHandle*>(item) || item->type() == ANCHOR_ITEM_TYPE)
        return item->parentItem();
    return item;
}

}  // namespace

// --- Align ---------------------------------------------------------------------------------------

QPointF alignment_shift(const QString& kind, const QRectF& reference, const QRectF& sources)
{
    // A shift is always reference minus sources, so adding it to the sources makes the two match.
    // For "right", a reference ending at 200 and sources ending at 150 give +50; for "center_h",
    // centres at 50 and 30 give +20.
    if (kind == QLatin1String("left"))
        return {reference.left() - sources.left(), 0.0};
    if (kind == QLatin1String("right"))
        return {reference.right() - sources.right(), 0.0};
    if (kind == QLatin1String("top"))
        return {0.0, reference.top() - sources.top()};
    if (kind == QLatin1String("bottom"))
        return {0.0, reference.bottom() - sources.bottom()};
    if (kind == QLatin1String("center_h"))
        return {reference.center().x() - sources.center().x(), 0.0};
    if (kind == QLatin1String("center_v"))
        return {0.0, reference.center().y() - sources.center().y()};
    return {};
}

QRectF alignment_reference(const QGraphicsItem& item, const QPointF& scene_pos)
{
    if (const auto* page = dynamic_cast<const PageItem*>(&item)) {
        // A 200 by 300 page with margins of 10 has an inner area from (10, 10) to (190, 290). A
        // click at (5, 5) misses it and gets the whole page, as does a click on a page whose
        // margins leave no area.
        const PageMargins& m = page->margins;
        const QRectF inner = page->mapRectToScene(page->rect().adjusted(m.left, m.top, -m.right, -m.bottom));
        if (!inner.isEmpty() && inner.contains(scene_pos))
            return inner;
    }
    return item.sceneBoundingRect();
}

// The sources are kept as bare pointers and may leave the scene before the click, so the press
// filters them before use.
AlignmentTool::AlignmentTool(const QString& kind, const QList<QGraphicsItem*>& sources, std::function<void()> on_done,
                             const QString& icon_filename)
    : Tool(QStringLiteral("Align")), kind_(kind), sources_(sources), on_done_(std::move(on_done)),
      cursor_(alignment_cursor(icon_filename))
{
}

QCursor AlignmentTool::alignment_cursor(const QString& icon_filename)
{
    constexpr int SIDE = 32;
    const QString path = icon_filename.isEmpty() ? QString() : _resource({QStringLiteral("icons"), icon_filename});
    if (!QFileInfo(path).isFile())
        return QCursor(Qt::CrossCursor);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QCursor(Qt::CrossCursor);
    QImage picture(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    // Every drawn pixel takes the colour and keeps its own opacity.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), ALIGN_CURSOR_COLOR);
    // The painter must let go of the image before it is converted. The hot spot is the middle,
    // (16, 16).
    painter.end();
    return QCursor(QPixmap::fromImage(picture), SIDE / 2, SIDE / 2);
}

void AlignmentTool::mouseMove(CanvasView& view, QMouseEvent*)
{
    // After _finish the tool is still current until the next event loop turn; without this test a
    // move in between would set the cursor again.
    if (!finished_)
        view.viewport()->setCursor(cursor_);
}

void AlignmentTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (finished_ || event->button() != Qt::LeftButton)
        return;
    QGraphicsItem* reference_item = item_meant_at(view, event->pos());
    if (!reference_item)
        return;
    const QRectF reference = alignment_reference(*reference_item, view.mapToScene(event->pos()));
    // A reference without area gives nothing to align with; the tool goes on waiting for another
    // click.
    if (reference.isEmpty())
        return;
    sources_ = still_in_scene(view, sources_);
    // Nothing is left to move, or the click hit one of the sources themselves: the tool ends
    // without a shift or an undo step.
    if (sources_.isEmpty() || sources_.contains(reference_item)) {
        _finish(view);
        return;
    }
    // One shift for the united bounds keeps the sources' distances to each other. Sources spanning
    // 10 to 30 and 50 to 80 unite to 10 to 80, so aligning left to 0 moves both by -10.
    QRectF bounds;
    for (const QGraphicsItem* source : std::as_const(sources_))
        bounds |= source->sceneBoundingRect();
    const QPointF shift = alignment_shift(kind_, reference, bounds);
    if (std::abs(shift.x()) >= NO_SHIFT || std::abs(shift.y()) >= NO_SHIFT) {
        // The order matters: the step is made while the items stand in their old places, and
        // capture_after runs once they have moved.
        auto step = std::make_unique<TransformCommand>(sources_, *view.scene());
        for (QGraphicsItem* source : std::as_const(sources_))
            source->moveBy(shift.x(), shift.y());
        step->capture_after();
        // push() calls redo at once, but the items have already moved, hence the wrapper around
        // the step.
        if (QUndoStack* stack = view.undo_stack())
            stack->push(new FirstPushNoOpCommand(std::move(step)));
    }
    _finish(view);
}

void AlignmentTool::_finish(CanvasView& view)
{
    finished_ = true;
    view.viewport()->unsetCursor();
    // The timer is tied to the view and is dropped if the view goes first. The lambda copies the
    // callback and does not capture this, because set_tool ends the tool before the callback runs.
    QTimer::singleShot(0, &view, [canvas = &view, on_done = on_done_] {
        canvas->set_tool(std::make_unique<SelectTool>());
        if (on_done)
            on_done();
    });
}

// --- Zoom ----------------------------------------------------------------------------------------

ZoomTool::~ZoomTool() { delete_if_still_shown(band_, band_scene_); }

void ZoomTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    // Clears a band left by a press whose release never arrived; otherwise the new pointer would
    // overwrite the only handle to it.
    delete_if_still_shown(band_, band_scene_);
    press_ = view.mapToScene(event->pos());
    band_ = new QGraphicsRectItem(QRectF(press_, press_));
    QPen pen(ZOOM_BAND_COLOR, ZOOM_BAND_WIDTH, Qt::DashLine);
    // A cosmetic pen keeps its width in pixels at any zoom.
    pen.setCosmetic(true);
    band_->setPen(pen);
    band_->setZValue(ZOOM_BAND_Z);
    band_->setFlag(QGraphicsItem::ItemIsSelectable, false);
    band_->setAcceptedMouseButtons(Qt::NoButton);
    view.scene()->addItem(band_);
    band_scene_ = view.scene();
}

void ZoomTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    static const QCursor cursor = tool_cursor(QStringLiteral("zoom.png"), 16, 16);
    view.viewport()->setCursor(cursor);
    // normalized() allows drags in any direction: a press at (100, 100) and a pointer at (40, 60)
    // give a 60 by 40 band starting at (40, 60).
    if (band_)
        band_->setRect(QRectF(press_, view.mapToScene(event->pos())).normalized());
}

void ZoomTool::mouseRelease(CanvasView& view, QMouseEvent*)
{
    if (!band_)
        return;
    // The rectangle is copied before the band is deleted, which also keeps the band from showing
    // in the zoomed view.
    const QRectF band = band_->rect();
    delete band_;
    band_ = nullptr;
    // Both sides must exceed the minimum, so a plain click or a band of 5 by 200 leaves the zoom
    // alone.
    if (band.width() > MIN_BAND && band.height() > MIN_BAND) {
        view.fitInView(band, Qt::KeepAspectRatio);
        if (SelectionHandler* handler = view.selection_handler())
            handler->reposition_handles();
    }
}

// --- Eyedropper ----------------------------------------------------------------------------------

bool EyedropperTool::activate(CanvasView& view)
{
    // The targets are fixed here; the later press does not look at the selection again.
    targets_.clear();
    for (QGraphicsItem* item : view.scene()->selectedItems())
        if (dynamic_cast<BaseItem*>(item))
            targets_.append(item);
    if (targets_.isEmpty()) {
        prompts().warning(&view, QStringLiteral("Eyedropper Tool"),
                          QStringLiteral("Select something to re-color first."));
        return false;
    }
    show_tool_status(view, QStringLiteral("Click to pick fill color; Shift+Click for outline color"), PICK_MESSAGE_MS);
    return true;
}

void EyedropperTool::deactivate(CanvasView& view)
{
    view.viewport()->unsetCursor();
    targets_.clear();
}

void EyedropperTool::mouseMove(CanvasView& view, QMouseEvent*)
{
    static const QCursor cursor = tool_cursor(QStringLiteral("eye.png"), 2, 28);
    view.viewport()->setCursor(cursor);
}

void EyedropperTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // What the writer sees, grid and selection box included, on transparency.
    QImage shown(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixel is read. Source and target have the
        // same size, so a viewport position is also the position of its pixel in the image.
        QPainter painter(&shown);
        painter.setRenderHints(view.renderHints());
        view.render(&painter, QRectF(shown.rect()), view.viewport()->rect());
    }
    // A position outside the viewport has no pixel; the tool stays current and the next click can
    // try again.
    if (!shown.valid(event->pos())) {
        show_tool_status(view, QStringLiteral("Invalid pixel sampled"), INVALID_PIXEL_MS);
        return;
    }
    const QColor color = shown.pixelColor(event->pos());
    const bool outline = event->modifiers() & Qt::ShiftModifier;
    for (QGraphicsItem* item : still_in_scene(view, targets_)) {
        // The cast cannot fail, since activate kept only items that are a BaseItem.
        auto* design = dynamic_cast<BaseItem*>(item);
        if (outline)
            design->set_outline_color(color);
        else
            design->set_fill_color(color);
    }
    const QString applied =
        outline ? QStringLiteral("Applied outline color: ") : QStringLiteral("Applied fill color: ");
    // HexArgb puts the opacity first, so an opaque red reads #ffff0000.
    show_tool_status(view, applied + color.name(QColor::HexArgb), APPLIED_MESSAGE_MS);
    view.set_tool(std::make_unique<SelectTool>());  // ends this tool: nothing after it
}

// --- Clipart -------------------------------------------------------------------------------------

ClipartTool::ClipartTool(CanvasView& canvas) : Tool(QStringLiteral("Clipart")), window_(canvas.designer_window()) {}

ClipartTool::~ClipartTool() { delete_if_still_shown(preview_, preview_scene_); }

double ClipartTool::drag_scale(double manhattan_length)
{
    // A drag of 60 gives 3.0. Short and long drags hit the limits: 4 would be 0.2 and becomes 0.5,
    // 400 would be 20 and becomes 5.0.
    return std::clamp(manhattan_length / DRAG_PER_SCALE, MIN_SCALE, MAX_SCALE);
}

QString ClipartTool::default_fill(const QColor& canvas_fill)
{
    // HexRgb drops the opacity, so a half transparent red fills as solid #ff0000.
    return canvas_fill.isValid() && canvas_fill.alpha() > 0 ? canvas_fill.name(QColor::HexRgb) : DEFAULT_GLYPH_FILL;
}

std::unique_ptr<SvgItem> ClipartTool::_build(const CanvasView& view) const
{
    // Requires a choice to be set. The press checks for one, and the release comes here only with
    // a preview that such a press made.
    const ClipartChoice& choice = *window_.selected_clipart_path;
    // A drawing that cannot take the fill keeps its own colours (the item falls back by itself).
    auto item = std::make_unique<SvgItem>(choice.path, default_fill(view.fill_color), choice.flip_h, choice.flip_v);
    return item->renders() ? std::move(item) : nullptr;
}

void ClipartTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // After set_tool this tool may be gone, so the branch returns at once without touching a
    // member.
    if (!window_.selected_clipart_path) {
        prompts().information(&view, QStringLiteral("Clipart"),
                              QStringLiteral("Select an SVG in the Clipart tab first."));
        view.set_tool(std::make_unique<SelectTool>());
        return;
    }
    press_ = view.mapToScene(event->pos());
    std::unique_ptr<SvgItem> preview = _build(view);
    if (!preview) {
        view.viewport()->unsetCursor();
        view.set_tool(std::make_unique<SelectTool>());
        return;
    }
    // Removes a preview whose release never came before its pointer is replaced.
    delete_if_still_shown(preview_, preview_scene_);
    // The tool gives up unique ownership because the scene owns the preview once it is added;
    // preview_scene_ tells later whether that scene still exists.
    preview_ = preview.release();
    preview_->setOpacity(CLIPART_PREVIEW_OPACITY);
    preview_->setPos(press_);
    view.scene()->addItem(preview_);
    preview_scene_ = view.scene();
    if (ContentManager* contents = window_.content_manager)
        preview_->setZValue(contents->peek_next_z());
}

void ClipartTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    if (!preview_ || !(event->buttons() & Qt::LeftButton)) {
        static const QCursor cursor = tool_cursor(QStringLiteral("image.png"), 5, 5);
        view.viewport()->setCursor(cursor);
        return;
    }
    // The Manhattan length adds both distances whatever their direction: from (0, 0) to (30, 10)
    // is 40, a scale of 2.
    const double scale = drag_scale((view.mapToScene(event->pos()) - press_).manhattanLength());
    // The preview is only scaled through its transform, from which the release reads the scale
    // back.
    preview_->setTransform(QTransform::fromScale(scale, scale));
    view.viewport()->setCursor(Qt::SizeAllCursor);
}

void ClipartTool::mouseRelease(CanvasView& view, QMouseEvent* event)
{
    if (!preview_ || event->button() != Qt::LeftButton)
        return;
    // Must be read before the preview is deleted. A click without a move leaves the identity
    // transform and so a scale of 1.
    const double scale = preview_->transform().m11();
    delete preview_;
    preview_ = nullptr;
    // A fresh item is built instead of keeping the preview, so the preview's faint opacity,
    // transform and z value do not carry over.
    std::unique_ptr<SvgItem> built = _build(view);
    if (!built)
        return;
    SvgItem& item = *built.release();
    // The scale goes into the size itself: 40 by 30 at scale 2 becomes 80 by 60. Size, position
    // and geometry are settled before begin_creation pushes the step.
    item.default_size = item.default_size * scale;
    item.setPos(press_);
    item.setZValue(0);
    item.update_geometry();
    item.bake_local_transform();
    // Passing false keeps the z value of 0 set above; the default would replace it with the
    // content manager's next one.
    begin_creation(view, item, false);
    register_on_release_layer(view, item);
    // The choice is used up by one placement; a later clipart press without a new one gets the
    // message to select a drawing.
    window_.selected_clipart_path.reset();
    const QString inserted = QStringLiteral("Clipart inserted at %1x—drag to resize!").arg(scale, 0, 'f', 1);
    hand_over_to_select(view, item);  // ends this tool: nothing after it but locals
    show_tool_status(view, inserted, CLIPART_INSERTED_MS);
}

void arm_clipart_tool(CanvasView& view, const QString& path, bool flip_h, bool flip_v)
{
    // The choice is stored before the tool is made current, because the tool holds no copy and
    // reads it from the window at the press and again at the release.
    view.designer_window().selected_clipart_path = ClipartChoice{path, flip_h, flip_v};
    view.set_tool(std::make_unique<ClipartTool>(view));
    show_tool_status(view, clipart_ready_message(path, flip_h, flip_v), CLIPART_READY_MS);
}
