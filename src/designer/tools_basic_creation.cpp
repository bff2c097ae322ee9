// The tools of tools_basic.h that pull a new text box, list, dynamic text or picture out of a drag.
#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_log.h"
#include "designer/designer_settings.h"
#include "designer/draw_main_window.h"
#include "designer/dynamic_text_item.h"
#include "designer/image_item.h"
#include "designer/text_items.h"
#include "designer/tool_creation.h"
#include "designer/tools_basic.h"
#include "platform/dialog_folders.h"
#include "platform/picture_files.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Each item made in this file starts with these flags. setFlags replaces the whole set, so a flag
// that is needed later has to be listed here or added at the call, as the text kinds do with
// ItemIsFocusable.
constexpr QGraphicsItem::GraphicsItemFlags CREATED_FLAGS =
    QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges;

QPointF snapped_scene_pos(const CanvasView& view, const QMouseEvent& event)
{
    return Tool::snap_pos(view.mapToScene(event.pos()), view);
}

}  // namespace

// The smaller of the two ratios keeps the item's proportions and fits it inside the dragged box.
// An item of 200 by 100 dragged over 100 by 80 gives 0.5 and 0.8, so it is drawn at 0.5, that is
// 100 by 50.
double scale_drag_factor(const QPointF& press, const QPointF& pointer, const QSizeF& natural)
{
    const double dx = pointer.x() - press.x();
    const double dy = pointer.y() - press.y();
    // The size tests keep the division below from a zero divisor. The result for a drag up or to
    // the left is exactly 0.0, which mouseRelease compares against.
    if (dx < 0 || dy < 0 || natural.width() <= 0 || natural.height() <= 0)
        return 0.0;
    return std::min(dx / natural.width(), dy / natural.height());
}

// --- Scale-drag creation ------------------------------------------------------------------------

void ScaleDragTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    // A set item_ marks a drag in progress, so a second left press during it must not start
    // another item and lose the first.
    if (event->button() != Qt::LeftButton || item_)
        return;
    QGraphicsItem* item = _make_item(view);
    if (!item)
        return;  // this tool may be gone
    // boundingRect is in the item's own coordinates, so the item has to have its final font or
    // picture by now, but the transform set below does not matter.
    natural_size_ = item->boundingRect().size();
    press_ = snapped_scene_pos(view, *event);
    item->setPos(press_);
    // Starting at zero means that a release without a move is still found at scale zero by
    // mouseRelease and gets the natural size.
    item->setTransform(QTransform::fromScale(0, 0));
    begin_creation(view, *item);
    item_ = item;
}

void ScaleDragTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    if (!item_) {
        view.viewport()->setCursor(cursor_);
        return;
    }
    // A move event carries no button of its own in button(), so the held buttons are read from
    // buttons().
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The scale is worked out from the press point each time and replaces the last one, so
    // rounding and snapping do not add up over a long drag.
    const double scale = scale_drag_factor(press_, snapped_scene_pos(view, *event), natural_size_);
    item_->setTransform(QTransform::fromScale(scale, scale));
}

void ScaleDragTool::mouseRelease(CanvasView& view, QMouseEvent* event)
{
    QGraphicsItem* released = take_released_creation(view, *event, item_);
    if (!released)
        return;
    QGraphicsItem& item = *released;
    // A click, or a drag up or to the left, leaves a scale of zero: the item would be kept and
    // selected yet invisible, so it takes its natural size instead.
    if (item.transform().m11() == 0.0)
        item.setTransform(QTransform());
    // This has to stay the last step: both versions of _finish in this file switch to Select,
    // which ends the tool.
    _finish(view, item);
}

// --- Text and List -------------------------------------------------------------------------------

ScaleDragTextTool::ScaleDragTextTool(const QString& name, const QString& cursor_file, bool list)
    : ScaleDragTool(name, tool_cursor(cursor_file, 6, 6)), list_(list)
{
}

QGraphicsItem* ScaleDragTextTool::_make_item(CanvasView& view)
{
    TextItem* text = list_ ? new ListItem() : new TextItem();
    // The font is set before the item is returned because mousePress measures the natural size
    // right after, and the drag scale is divided by that size.
    text->setFont(view.designer_window().get_current_font());
    text->setFlags(CREATED_FLAGS | QGraphicsItem::ItemIsFocusable);
    view.viewport()->setCursor(Qt::CrossCursor);
    return text;
}

void ScaleDragTextTool::_finish(CanvasView& view, QGraphicsItem& item)
{
    view.viewport()->unsetCursor();
    register_on_release_layer(view, item);
    // The window is fetched into a local before the handover, since the steps after it may no
    // longer use the tool.
    DrawMainWindow& window = view.designer_window();
    hand_over_to_select(view, item);  // ends this tool: nothing after it but locals
    window.on_page_or_frame_created(&item);
    // The keys come after the selection: a change of selection ends a box's editing.
    static_cast<TextItem&>(item).take_keys();
}

// --- Dynamic Text --------------------------------------------------------------------------------

void DynamicTextTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || item_)
        return;
    press_ = snapped_scene_pos(view, *event);
    item_ = new DynamicTextItem(QRectF());
    // Only the family comes from the window's current font; the item keeps the size it was made
    // with.
    item_->set_font(view.designer_window().get_current_font().family(), item_->font_size);
    item_->setPos(press_);
    item_->setFlags(CREATED_FLAGS | QGraphicsItem::ItemIsFocusable);
    begin_creation(view, *item_);
}

void DynamicTextTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    if (!item_) {
        static const QCursor cursor = tool_cursor(QStringLiteral("dynamic.png"), 7, 7);
        view.viewport()->setCursor(cursor);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF pointer = snapped_scene_pos(view, *event);
    // The box may be pulled in any direction from the press point. A press at (100, 100) with the
    // pointer at (60, 130) gives position (60, 100) and size 40 by 30.
    item_->setPos(std::min(press_.x(), pointer.x()), std::min(press_.y(), pointer.y()));
    item_->setRect(0, 0, std::abs(pointer.x() - press_.x()), std::abs(pointer.y() - press_.y()));
    // Both depend on the new rectangle, so they follow each setRect, here and in mouseRelease.
    item_->update_clipping();
    item_->update_alignment();
}

void DynamicTextTool::mouseRelease(CanvasView& view, QMouseEvent* event)
{
    DynamicTextItem* released = take_released_creation(view, *event, item_);
    if (!released)
        return;
    DynamicTextItem& item = *released;
    const QRectF spanned = item.rect();
    // One short side is enough to send the box back to the press point, from where it extends
    // right and down. A side that was long enough keeps its length.
    if (spanned.width() < MIN_WIDTH || spanned.height() < MIN_HEIGHT) {
        item.setPos(press_);
        item.setRect(0, 0, std::max(spanned.width(), MIN_WIDTH), std::max(spanned.height(), MIN_HEIGHT));
        item.update_clipping();
        item.update_alignment();
    }
    DrawMainWindow& window = view.designer_window();
    // The sidebar's layer as it is: the contents fall back to one of theirs when it is not.
    const QString layer = window.color_panel ? window.color_panel->selected_layer_id() : QString();
    // A failed registration is only logged; the item stays, takes the focus and is handed to
    // Select like a registered one.
    try {
        window.content_manager->add_managed_item(&item, layer.isEmpty() ? std::nullopt : std::optional(layer));
    } catch (const ContentRegistrationError& e) {
        qCWarning(lcDesigner).noquote() << "A new dynamic text found no layer:" << e.what();
    }
    item.setFocus();
    hand_over_to_select(view, item);  // ends this tool: nothing after it
}

// --- Image ---------------------------------------------------------------------------------------

ImageTool::ImageTool() : ScaleDragTool(QStringLiteral("Image"), tool_cursor(QStringLiteral("image.png"), 5, 5)) {}

bool ImageTool::activate(CanvasView& view)
{
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : &view;
    const QString path = prompts().open_file_name(parent, QStringLiteral("Import Image"),
                                                  dialog_start_folder(dialog_kind::IMAGES), FILTER);
    remember_dialog_folder(dialog_kind::IMAGES, path);
    if (path.isEmpty())
        return true;
    try {
        // path_ is set only after the read has succeeded, so the picture and its path change
        // together. If reading throws, picture_ stays as it was and the next press decides by it.
        picture_ = read_picture_file(path, get_gallery_max_import_width());
        path_ = path;
    } catch (const PictureFileError& e) {
        prompts().warning(parent, QStringLiteral("Import Image"), picture_refusal_text(path, e));
    }
    return true;  // current even without a picture: its next press returns to Select
}

QGraphicsItem* ImageTool::_make_item(CanvasView& view)
{
    // Reached after a cancelled dialog or a refused file. The null result tells mousePress to
    // return without touching a member.
    if (picture_.isNull() || picture_.size().isEmpty()) {
        view.set_tool(std::make_unique<SelectTool>());  // ends this tool: nothing after it
        return nullptr;
    }
    auto* picture = new PixmapItem(picture_);
    picture->pixmap_path = path_;
    picture->setFlags(CREATED_FLAGS);
    return picture;
}

void ImageTool::_finish(CanvasView& view, QGraphicsItem& item)
{
    register_on_release_layer(view, item);
    hand_over_to_select(view, item);  // ends this tool: nothing after it
}
