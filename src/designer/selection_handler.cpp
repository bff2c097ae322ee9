/*
 * Turns drags on the grips into a transform of the selection and makes it permanent on release. A
 * grip forwards press, move and release to start_transform, do_transform and end_transform, which
 * have to run in that order. The press records position, transform, bounds and pivot; every move
 * computes its result afresh from those recorded values, so moves do not add up rounding. Release
 * bakes the transform into the items, lets pages settle their sizes, completes the undo step begun
 * at the press and rebuilds the grips. Several items travel inside a temporary group that lives
 * from press to release.
 */
#include "designer/selection_handler.h"

#include "designer/base_item.h"
#include "designer/custom_group.h"
#include "designer/designer_assets.h"
#include "designer/designer_commands.h"
#include "designer/designer_item_types.h"
#include "designer/item_transforms.h"
#include "designer/page_item.h"

#include <QBrush>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPen>
#include <QUndoStack>
#include <QtMath>

#include <cmath>

namespace {

// The round rotate grip, one and a half grips across.
class RotateHandle : public TransformHandle {
public:
    RotateHandle(SelectionHandler& owner, double pixel);
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// Grip sizes are in screen pixels and become scene units by multiplying with the pixel length: at
// zoom 2 a pixel is 0.5 units, so 8 pixels are 4 units.
constexpr double GRIP_PIXELS = 8.0;
constexpr double ROTATE_GRIP_FACTOR = 1.5;
constexpr double CURSOR_PICTURE_PIXELS = 24.0;
// The least width or height a resize may leave. It keeps the scale factors above zero, so a drag
// past the fixed side neither flattens nor mirrors the items.
constexpr double MIN_EXTENT = 1e-6;
constexpr double DRIFT_LIMIT = 2.0;  // scene units, Manhattan
constexpr double ROTATION_STEP = 15.0;
const QColor GRIP_GREY(153, 153, 153);
const QColor ROTATE_GREEN(12, 99, 79);
// The order has to match _grip_points, because reposition_handles pairs grips and points by index.
const QStringList RESIZE_GRIPS{"nw", "n", "ne", "w", "e", "sw", "s", "se"};
const HandleType ROTATE = QStringLiteral("rotate");

constexpr auto DESIGN_FLAGS =
    QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges;

// The cast also recognises classes derived from QGraphicsItemGroup, such as CustomGroup, whatever
// their type() returns.
bool is_group(const QGraphicsItem* item) { return dynamic_cast<const QGraphicsItemGroup*>(item) != nullptr; }

// The item and everything below it, parents first.
void collect_subtree(QGraphicsItem* item, QList<QGraphicsItem*>& out)
{
    out.append(item);
    // Just groups are opened. The children of any other item are not listed.
    if (is_group(item))
        for (QGraphicsItem* child : item->childItems())
            collect_subtree(child, out);
}

QList<QGraphicsItem*> subtrees(const QList<QGraphicsItem*>& items)
{
    QList<QGraphicsItem*> all;
    for (QGraphicsItem* item : items)
        collect_subtree(item, all);
    return all;
}

// False for an empty list, so an empty selection counts as unlocked.
bool any_in_subtrees(const QList<QGraphicsItem*>& items, const std::function<bool(const QGraphicsItem*)>& test)
{
    const QList<QGraphicsItem*> all = subtrees(items);
    return std::any_of(all.cbegin(), all.cend(), test);
}

double manhattan_length(const QPointF& v) { return std::abs(v.x()) + std::abs(v.y()); }

// Degrees from -180 to 180. The scene's y axis points down, so a pointer straight below the pivot
// gives 90, the same sense in which QTransform::rotate turns.
double pointer_angle(const QPointF& pivot, const QPointF& pos)
{
    return qRadiansToDegrees(std::atan2(pos.y() - pivot.y(), pos.x() - pivot.x()));
}

// Rounds to the nearest multiple, halves away from zero: with a step of 10, 24 becomes 20, 25
// becomes 30 and -25 becomes -30. The step must not be zero.
double snap_to(double value, double step) { return std::round(value / step) * step; }

// The picture a grip shows under the pointer, in the resource folder's cursors.
QString cursor_picture_file(const HandleType& grip)
{
    // Opposite grips pull along the same line and so share a picture.
    if (grip == QLatin1String("nw") || grip == QLatin1String("se"))
        return QStringLiteral("resize1.png");
    if (grip == QLatin1String("ne") || grip == QLatin1String("sw"))
        return QStringLiteral("resize2.png");
    if (grip == QLatin1String("w") || grip == QLatin1String("e"))
        return QStringLiteral("resize3.png");
    if (grip == QLatin1String("n") || grip == QLatin1String("s"))
        return QStringLiteral("resize4.png");
    return QStringLiteral("rotate.png");
}

// The two dragged items when they are the two pages of one spread, the left one first.
std::optional<std::pair<PageItem*, PageItem*>> spread_pair_of(const QList<QGraphicsItem*>& items)
{
    // The type checks come first because the casts below are unchecked.
    if (items.size() != 2 || items[0]->type() != PAGE_ITEM_TYPE || items[1]->type() != PAGE_ITEM_TYPE)
        return std::nullopt;
    auto* first = static_cast<PageItem*>(items[0]);
    auto* second = static_cast<PageItem*>(items[1]);
    if (first->spread_partner() != second)
        return std::nullopt;
    // The items arrive in stacking order, which says nothing about left and right, so the scene
    // position decides.
    if (second->scenePos().x() < first->scenePos().x())
        std::swap(first, second);
    return std::pair{first, second};
}

// The point of `bounds` that stays put while the grip is dragged.
QPointF opposite_point(const QRectF& bounds, const HandleType& grip)
{
    // Starts from the centre and moves to the far side on each axis the grip names. For bounds
    // from (0, 0) to (100, 50), "e" gives (0, 25) and "se" gives (0, 0). Meant for resize grips
    // alone: "rotate" also contains an "e".
    double x = bounds.center().x();
    if (grip.contains('w'))
        x = bounds.right();
    else if (grip.contains('e'))
        x = bounds.left();
    double y = bounds.center().y();
    if (grip.contains('n'))
        y = bounds.bottom();
    else if (grip.contains('s'))
        y = bounds.top();
    return {x, y};
}

}  // namespace

TransformHandle::TransformHandle(SelectionHandler& owner, const HandleType& handle_type, double pixel)
    : TransformHandle(owner, handle_type, pixel, GRIP_PIXELS)
{
}

TransformHandle::TransformHandle(SelectionHandler& owner, const HandleType& handle_type, double pixel,
                                 double side_pixels)
    : owner_(owner), handle_type_(handle_type), pixel_(pixel)
{
    const double size = side_pixels * pixel;
    // The rectangle is centred on the item's origin, so setPos in place() sets the middle of the
    // grip.
    setRect(-size / 2, -size / 2, size, size);
    setBrush(GRIP_GREY);
    setPen(Qt::NoPen);
    // Graphics items get no hover events unless they ask for them.
    setAcceptHoverEvents(true);
}

void TransformHandle::place(const QPointF& centre) { setPos(centre); }

QRectF TransformHandle::boundingRect() const
{
    // Room for the hover picture, which keeps its screen size at any zoom.
    const double half = CURSOR_PICTURE_PIXELS / 2 * pixel_;
    // Painting outside the bounding rectangle would leave traces when the picture disappears. The
    // clickable area stays the small square, as QGraphicsRectItem takes its shape from rect().
    return QGraphicsRectItem::boundingRect().united(QRectF(-half, -half, 2 * half, 2 * half));
}

void TransformHandle::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QGraphicsRectItem::paint(painter, option, widget);
    _paint_cursor_picture(painter);
}

void TransformHandle::_paint_cursor_picture(QPainter* painter) const
{
    if (!hovered_ || cursor_picture_.isNull())
        return;
    // The grip's centre has to be mapped to device coordinates before the transform is reset;
    // after that, lengths are in device pixels and the zoom no longer affects the picture.
    const QPointF centre = painter->worldTransform().map(QPointF(0, 0));
    painter->save();
    painter->resetTransform();
    const double half = CURSOR_PICTURE_PIXELS / 2;
    painter->drawPixmap(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half), cursor_picture_,
                        QRectF(cursor_picture_.rect()));
    painter->restore();
}

void TransformHandle::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // A picture that failed to load stays null, so the next hover tries again.
    if (cursor_picture_.isNull())
        cursor_picture_ = QPixmap(_resource({QStringLiteral("cursors"), cursor_picture_file(handle_type_)}));
    hovered_ = true;
    update();
    QGraphicsRectItem::hoverEnterEvent(event);
}

void TransformHandle::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    hovered_ = false;
    update();
    QGraphicsRectItem::hoverLeaveEvent(event);
}

void TransformHandle::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Other buttons take the default path. For the left button the base handler is skipped: it
    // would ignore the event, as the grip is neither movable nor selectable, and the grip would
    // then not receive the moves and the release.
    if (event->button() != Qt::LeftButton)
        return QGraphicsRectItem::mousePressEvent(event);
    owner_.start_transform(event->scenePos(), handle_type_, event->modifiers());
    event->accept();
}

void TransformHandle::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // During a move button() is empty, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        owner_.do_transform(event->scenePos());
}

void TransformHandle::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Ending a drag rebuilds the grips and thereby deletes this one, so the call has to stay the
    // last thing done here.
    if (event->button() == Qt::LeftButton)
        owner_.end_transform(event->scenePos());
}

RotateHandle::RotateHandle(SelectionHandler& owner, double pixel)
    : TransformHandle(owner, ROTATE, pixel, GRIP_PIXELS * ROTATE_GRIP_FACTOR)
{
    setBrush(ROTATE_GREEN);
}

// Hit testing uses the shape, so the corners of the square around the circle do not react to the
// pointer.
QPainterPath RotateHandle::shape() const
{
    QPainterPath circle;
    circle.addEllipse(rect());
    return circle;
}

void RotateHandle::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(Qt::NoPen);
    // The base class's paint would draw a square, so the circle is drawn here from the same brush.
    // The picture follows last to lie on top of it.
    painter->setBrush(brush());
    painter->drawEllipse(rect());
    _paint_cursor_picture(painter);
}

// ---- the handler

SelectionHandler::SelectionHandler(QGraphicsScene& scene, const QList<QGraphicsItem*>& selected_items,
                                   QUndoStack& undo_stack, QGraphicsView* view)
    : scene_(scene), view_(view), undo_stack_(undo_stack), selected_items_(selected_items)
{
    // The public callbacks are still empty at this point; building the grips does not use them.
    update_handles();
}

// The handler owns the grips although they stand in the scene. A scene deletes the items it still
// holds when it is destroyed, so the handler has to go before the scene.
SelectionHandler::~SelectionHandler() { _remove_handles(); }

void SelectionHandler::set_snapping(bool snapping, double grid_size)
{
    snapping_ = snapping;
    // A size of zero or less keeps the previous grid, so snap_to does not divide by zero.
    grid_size_ = grid_size > 0 ? grid_size : grid_size_;
}

QRectF SelectionHandler::update_bounding() const
{
    // Starts as a null rectangle, which united() ignores, so the scene's origin does not get
    // pulled into the bounds.
    QRectF bounds;
    for (QGraphicsItem* item : subtrees(selected_items_))
        if (!is_group(item))
            bounds = bounds.united(item->sceneBoundingRect());
    return bounds;
}

bool SelectionHandler::_selection_locked() const
{
    // One locked item, however deep in nested groups, locks the whole selection. Items that are
    // not a BaseItem count as unlocked.
    return any_in_subtrees(selected_items_, [](const QGraphicsItem* item) {
        const auto* design = dynamic_cast<const BaseItem*>(item);
        return design && design->locked;
    });
}

bool SelectionHandler::_allows_rotation() const
{
    // A single item of these types inside a group is enough to take the rotate grip away from the
    // whole selection.
    return !any_in_subtrees(selected_items_, [](const QGraphicsItem* item) {
        const int type = item->type();
        return type == PAGE_ITEM_TYPE || type == FRAME_ITEM_TYPE || type == DYNAMIC_TEXT_ITEM_TYPE
               || type == MIND_MAP_NODE_TYPE;
    });
}

double SelectionHandler::_pixel() const
{
    // Without a view, or once it is gone, a pixel is one scene unit. The absolute value covers a
    // mirrored view. Grips keep the pixel length they were built with, so a zoom change needs
    // update_handles, not just reposition_handles.
    const double scale = view_ ? view_->transform().m11() : 1.0;
    return 1.0 / (scale == 0.0 ? 1.0 : std::abs(scale));
}

QList<QPointF> SelectionHandler::_grip_points(const QRectF& b) const
{
    QList<QPointF> points{b.topLeft(),
                          {b.center().x(), b.top()},
                          b.topRight(),
                          {b.left(), b.center().y()},
                          {b.right(), b.center().y()},
                          b.bottomLeft(),
                          {b.center().x(), b.bottom()},
                          b.bottomRight()};
    // The rotate point comes last, matching the order in which update_handles adds the grips. Its
    // centre lies 12 screen pixels above the top edge.
    points.append({b.center().x(), b.top() - ROTATE_GRIP_FACTOR * GRIP_PIXELS * _pixel()});
    return points;
}

void SelectionHandler::_remove_handles()
{
    // Deleting a graphics item also takes it out of its scene.
    qDeleteAll(handles_);
    handles_.clear();
}

void SelectionHandler::update_handles()
{
    // The old grips go first: their z-values would otherwise count in the search below and the new
    // ones would climb higher at each rebuild.
    _remove_handles();
    const QRectF bounds = update_bounding();
    // A locked selection, or one without width or height, is left with no grips.
    if (bounds.isEmpty() || _selection_locked())
        return;
    double top_z = 0.0;
    for (const QGraphicsItem* item : scene_.items())
        top_z = std::max(top_z, item->zValue());
    const double pixel = _pixel();
    for (const HandleType& grip : RESIZE_GRIPS)
        handles_.append(new TransformHandle(*this, grip, pixel));
    if (_allows_rotation())
        handles_.append(new RotateHandle(*this, pixel));
    for (TransformHandle* handle : std::as_const(handles_)) {
        // Grips stand above all other items in the scene, and the rotate grip one level above the
        // rest, so it wins where they overlap.
        handle->setZValue(top_z + (handle->handle_type() == ROTATE ? 2 : 1));
        scene_.addItem(handle);
    }
    reposition_handles();
}

void SelectionHandler::reposition_handles()
{
    const QList<QPointF> points = _grip_points(update_bounding());
    // Without a rotate grip the list is one shorter than the points, and the last point goes
    // unused.
    for (qsizetype i = 0; i < handles_.size() && i < points.size(); ++i)
        handles_[i]->place(points[i]);
}

void SelectionHandler::start_transform(const QPointF& scene_pos, const HandleType& handle_type,
                                       Qt::KeyboardModifiers modifiers)
{
    // Returning here leaves is_transforming_ false, so the moves and the release that follow do
    // nothing.
    if (_selection_locked() || selected_items_.isEmpty())
        return;
    start_pos_ = scene_pos;
    dragging_handle_type_ = handle_type;
    constrained_ = modifiers & Qt::ControlModifier;
    original_items_.clear();
    // Walks the scene rather than the selection to get the items in stacking order, which
    // _build_temp_group relies on. Items inside a parent are left out.
    for (QGraphicsItem* item : scene_.items(Qt::DescendingOrder))
        if (!item->parentItem() && selected_items_.contains(item))
            original_items_.append(item);
    // Created while the items still stand as they did before the drag, ahead of any grouping or
    // baking. end_transform adds the state afterwards.
    step_ = std::make_unique<TransformCommand>(subtrees(original_items_), scene_);
    _begin_page_gesture();
    if (selected_items_.size() > 1)
        _build_temp_group();
    // From here on a drag deals with one target, whether it is a single item or the temporary
    // group.
    target_ = temp_group_ ? temp_group_ : selected_items_.first();
    initial_bounds_ = update_bounding();
    if (handle_type == ROTATE) {
        pivot_ = initial_bounds_.center();
        initial_angle_ = pointer_angle(pivot_, scene_pos);
    } else {
        pivot_ = opposite_point(initial_bounds_, handle_type);
    }
    // The baseline for every move. The pivot is also kept in the target's own coordinates, so
    // _apply_guarded can check where a new transform would put it.
    initial_pos_ = target_->pos();
    initial_transform_ = target_->transform();
    initial_local_pivot_ = target_->mapFromScene(pivot_);
    if (target_->type() == PAGE_ITEM_TYPE) {
        const QRectF page_rect = target_->mapRectToScene(static_cast<PageItem*>(target_)->rect());
        // With a rectangle from (0, 0) to (200, 100) and bounds from (-1, -1) to (201, 101), each
        // margin is 1.
        page_insets_ =
            QMarginsF(page_rect.left() - initial_bounds_.left(), page_rect.top() - initial_bounds_.top(),
                      initial_bounds_.right() - page_rect.right(), initial_bounds_.bottom() - page_rect.bottom());
    }
    is_transforming_ = true;
}

void SelectionHandler::_begin_page_gesture()
{
    gesture_pages_.clear();
    for (QGraphicsItem* item : subtrees(original_items_))
        if (item->type() == PAGE_ITEM_TYPE)
            gesture_pages_.append(static_cast<PageItem*>(item));
    // Baking moves and reshapes the pages piece by piece; they follow up once at the end.
    for (PageItem* page : std::as_const(gesture_pages_))
        page->set_transform_gesture(true);
    spread_.reset();
    if (const auto pair = spread_pair_of(original_items_)) {
        const auto [left, right] = *pair;
        // The gap runs from the left page's right edge to the right page: left at 0, 200 wide, and
        // right at 210 give 10.
        spread_ = SpreadPair{left, right, left->pos(), right->pos().x() - (left->pos().x() + left->rect().width())};
    }
}

void SelectionHandler::_build_temp_group()
{
    // Keeps the canvas from reacting to the selection changes below. It stays off for the whole
    // drag, until _dissolve_temp_group switches it on again.
    if (set_selection_handling)
        set_selection_handling(false);
    double top_z = original_items_.first()->zValue();
    for (const QGraphicsItem* item : std::as_const(original_items_))
        top_z = std::max(top_z, item->zValue());
    temp_group_ = new CustomGroup;
    temp_group_->setZValue(top_z);
    scene_.addItem(temp_group_);
    // The list is topmost first, so it is added backwards: among siblings with equal z-values, the
    // one added later is drawn on top.
    for (auto it = original_items_.crbegin(); it != original_items_.crend(); ++it)
        temp_group_->addToGroup(*it);
    scene_.clearSelection();
    temp_group_->setSelected(true);
    selected_items_ = {temp_group_};
    reposition_handles();
}

QTransform SelectionHandler::_changed_transform(const QTransform& change) const
{
    // The change acts in the parent's coordinates, where the item's position is the origin of
    // its transform.
    const QPointF pos = initial_pos_;
    // The leftmost factor acts first. Take an item at x = 100 and a change that doubles about x =
    // 100: its local point 10 becomes 110 in the parent, 120 after the change and 20 after moving
    // back. The position itself stays untouched.
    return initial_transform_ * QTransform::fromTranslate(pos.x(), pos.y()) * change
           * QTransform::fromTranslate(-pos.x(), -pos.y());
}

void SelectionHandler::_apply_guarded(const QTransform& transform)
{
    // Accumulated rounding must never move the fixed side; images and polygons are not checked.
    const QPointF pivot_after = transform.map(initial_local_pivot_) + initial_pos_;
    const int type = target_->type();
    // A refused move leaves the target with the transform of the last accepted one.
    if (manhattan_length(pivot_after - pivot_) > DRIFT_LIMIT && type != PIXMAP_ITEM_TYPE && type != POLYGON_ITEM_TYPE) {
        if (!is_group(target_))
            scene_.clearSelection();
        return;
    }
    // Qt applies an item's own scale and rotation before its transform, so a change composed in
    // the parent's coordinates keeps the pivot in place for pictures scaled that way too.
    target_->setTransform(transform);
    for (QGraphicsItem* item : subtrees({target_}))
        item->update();
    reposition_handles();
}

void SelectionHandler::do_transform(const QPointF& scene_pos)
{
    if (!is_transforming_)
        return;
    if (dragging_handle_type_ == ROTATE)
        _rotate(scene_pos);
    else
        _resize(scene_pos);
}

void SelectionHandler::_resize(const QPointF& scene_pos)
{
    // Both extents are divisors for the scale factors below.
    if (initial_bounds_.width() == 0 || initial_bounds_.height() == 0)
        return;
    QPointF p = scene_pos;
    if (snapping_)
        p = {snap_to(p.x(), grid_size_), snap_to(p.y(), grid_size_)};
    const HandleType& grip = dragging_handle_type_;
    QRectF b = initial_bounds_;
    // A grip moves the sides its name contains and each stops just short of the opposite one. With
    // bounds from 0 to 100 and grip "e", a pointer at 150 gives a right side of 150, and one at
    // -20 stops just right of 0.
    if (grip.contains('w'))
        b.setLeft(std::min(p.x(), b.right() - MIN_EXTENT));
    if (grip.contains('e'))
        b.setRight(std::max(p.x(), b.left() + MIN_EXTENT));
    if (grip.contains('n'))
        b.setTop(std::min(p.y(), b.bottom() - MIN_EXTENT));
    if (grip.contains('s'))
        b.setBottom(std::max(p.y(), b.top() + MIN_EXTENT));
    if (snapping_) {
        // All four sides are rounded, the fixed one too. With a grid of 10, sides at 3 and 150
        // become 0 and 150.
        b = QRectF(QPointF(snap_to(b.left(), grid_size_), snap_to(b.top(), grid_size_)),
                   QPointF(snap_to(b.right(), grid_size_), snap_to(b.bottom(), grid_size_)));
        // Both sides can round to the same grid line, which would leave an extent of zero.
        b.setWidth(std::max(b.width(), MIN_EXTENT));
        b.setHeight(std::max(b.height(), MIN_EXTENT));
    }
    // A page takes the bounds as they are; the Control key's equal scaling below does not apply to
    // it.
    if (target_->type() == PAGE_ITEM_TYPE)
        return _resize_page(*static_cast<PageItem*>(target_), b);
    double sx = b.width() / initial_bounds_.width();
    double sy = b.height() / initial_bounds_.height();
    if (constrained_) {
        // A corner uses the smaller factor on both axes: 1.5 and 1.2 become 1.2 and 1.2. On a side
        // grip the dragged axis sets the other, which then grows evenly about the middle, where
        // the pivot lies.
        const bool corner = grip.size() == 2;
        if (corner)
            sx = sy = std::min(sx, sy);
        else if (grip == QLatin1String("w") || grip == QLatin1String("e"))
            sy = sx;
        else
            sx = sy;
    }
    // Moves the pivot to the origin, scales and moves back. With the pivot at 100 and a factor of
    // 2, the point 150 goes to 50, 100 and finally 200.
    const QTransform about_pivot = QTransform::fromTranslate(-pivot_.x(), -pivot_.y()) * QTransform::fromScale(sx, sy)
                                   * QTransform::fromTranslate(pivot_.x(), pivot_.y());
    _apply_guarded(_changed_transform(about_pivot));
    _report_page_size();
}

void SelectionHandler::_report_page_size() const
{
    // In a spread the target is the temporary group, so the left page stands for the pair. Mapping
    // its rectangle to the scene includes the group's current transform.
    const PageItem* page = spread_ ? spread_->left : nullptr;
    if (!page && target_->type() == PAGE_ITEM_TYPE)
        page = static_cast<const PageItem*>(target_);
    if (page && page_resizing)
        page_resizing(*page, page->mapRectToScene(page->rect()).size());
}

void SelectionHandler::_resize_page(PageItem& page, const QRectF& bounds)
{
    // Snapping may have shifted the fixed side as well; beyond the drift limit the page keeps its
    // last size.
    if (manhattan_length(opposite_point(bounds, dragging_handle_type_) - pivot_) > DRIFT_LIMIT)
        return;
    // The outline stands beyond the rectangle: the rectangle takes the bounds less that border,
    // so that repeated resizes do not grow the page by it.
    const QRectF inner = bounds.marginsRemoved(page_insets_);
    // The margins can exceed very small bounds: a width of 1 less 1 on both sides gives -1, hence
    // the lower limit.
    page.setRect(0, 0, std::max(inner.width(), MIN_EXTENT), std::max(inner.height(), MIN_EXTENT));
    // The rectangle starts at (0, 0), so the page's place lies entirely in its position, which is
    // in the parent's coordinates.
    page.setPos(page.parentItem() ? page.parentItem()->mapFromScene(inner.topLeft()) : inner.topLeft());
    page.set_logical_from_current();
    page.update();
    reposition_handles();
    _report_page_size();
}

void SelectionHandler::_rotate(const QPointF& scene_pos)
{
    // The turn since the press, not an absolute angle: pressed at 10 and now at 52 degrees gives
    // 42, snapped to 45. Crossing the 180 degree line, from 170 to -170, gives -340, which is the
    // same turn as 20.
    double delta = pointer_angle(pivot_, scene_pos) - initial_angle_;
    if (snapping_ || constrained_)
        delta = snap_to(delta, ROTATION_STEP);
    QTransform turn;
    turn.rotate(delta);
    const QTransform about_pivot =
        QTransform::fromTranslate(-pivot_.x(), -pivot_.y()) * turn * QTransform::fromTranslate(pivot_.x(), pivot_.y());
    // Set without the drift check that resizing goes through.
    target_->setTransform(_changed_transform(about_pivot));
    for (QGraphicsItem* item : subtrees({target_}))
        item->update();
    reposition_handles();
}

// The release position is not used; what gets baked is the result of the last move.
void SelectionHandler::end_transform(const QPointF&)
{
    if (!is_transforming_)
        return;
    is_transforming_ = false;
    // A temporary group is dissolved, a single user group is made again, and any other item is
    // baked in place.
    if (temp_group_) {
        _dissolve_temp_group();
    } else if (selected_items_.size() == 1 && selected_items_.first()->type() == CUSTOM_GROUP_TYPE) {
        _rebuild_user_group(*static_cast<CustomGroup*>(selected_items_.first()));
    } else {
        _bake_selection();
    }
    // Runs before capture_after, so the undo step records the pages' final sizes and places.
    _finish_page_gesture();
    const QList<QGraphicsItem*> after = subtrees(selected_items_);
    step_->capture_after(after);
    // QUndoStack::push calls redo at once although the items already stand in their final state,
    // hence the wrapper. The stack takes ownership of the command.
    if (step_->is_meaningful())
        undo_stack_.push(new FirstPushNoOpCommand(std::move(step_)));
    step_.reset();
    target_ = nullptr;
    // Baking may have replaced items and changed the bounds, so the grips are built anew.
    update_handles();
}

void SelectionHandler::_finish_page_gesture()
{
    if (spread_) {
        // Sizes first: the left page's size goes to its partner, which the pair then places by
        // the gap it had, not by the usual one.
        spread_->left->set_logical_from_current();
        // Whichever grip was dragged, the left page returns to where it started. With it at 0, now
        // 300 wide, and a gap of 10, the right page goes to 310, level with the left.
        spread_->left->setPos(spread_->left_pos);
        spread_->right->setPos(spread_->left_pos + QPointF(spread_->left->rect().width() + spread_->gap, 0.0));
    } else {
        for (PageItem* page : std::as_const(gesture_pages_))
            page->set_logical_from_current();
    }
    // Released after the sizes and places above are settled, so the pages' own reactions meet the
    // final state.
    for (PageItem* page : std::as_const(gesture_pages_))
        page->set_transform_gesture(false);
    gesture_pages_.clear();
    spread_.reset();
}

void SelectionHandler::_rebuild_user_group(CustomGroup& group)
{
    if (!ungroup || !group_selection) {
        _bake_selection();
        return;
    }
    if (set_selection_handling)
        set_selection_handling(false);
    // The old group leaves the scene without being deleted: the undo step brings it back.
    const RetiredItemSink keep = [](QGraphicsItem*) {};
    bake_transform(&group, keep);
    // The baked children are selected because group_selection works on the scene's selection.
    for (QGraphicsItem* child : ungroup(group))
        bake_transform(child, keep)->setSelected(true);
    group_selection();
    // The selection now holds what the grouping made, and later steps need that instead of the old
    // group.
    selected_items_ = scene_.selectedItems();
    // The group made again keeps what the writer gave the old one: its link and its place in the stack.
    if (auto* rebuilt = selected_items_.size() == 1 ? dynamic_cast<CustomGroup*>(selected_items_.first()) : nullptr) {
        // Reads from the old group after it was opened up, which relies on it not being deleted.
        rebuilt->link_id = group.link_id;
        rebuilt->setZValue(group.zValue());
    }
    if (set_selection_handling)
        set_selection_handling(true);
}

void SelectionHandler::_bake_selection()
{
    // Items that baking replaces stay with the undo step, which can bring them back.
    const RetiredItemSink keep = [](QGraphicsItem*) {};
    // Taken by reference because baking may return a different item: the list has to hold the one
    // now in use for the undo step and the grips.
    for (QGraphicsItem*& item : selected_items_)
        item = bake_transform(item, keep);
}

void SelectionHandler::_dissolve_temp_group()
{
    if (set_selection_handling)
        set_selection_handling(false);
    const RetiredItemSink keep = [](QGraphicsItem*) {};
    bake_transform(temp_group_, keep);
    // Asked for after baking, to get the children as baking left them, and before the group is
    // destroyed, which deletes it and hands its children back to the scene.
    const QList<QGraphicsItem*> children = temp_group_->childItems();
    scene_.destroyItemGroup(temp_group_);
    temp_group_ = nullptr;
    selected_items_.clear();
    for (QGraphicsItem* child : children) {
        // Adds to the flags a child already has, so others it carries are kept.
        child->setFlags(child->flags() | DESIGN_FLAGS | QGraphicsItem::ItemIsFocusable);
        child->update();
        child->setSelected(true);
        selected_items_.append(child);
    }
    // Switched on again once the former selection is restored, so the canvas does not react to the
    // steps in between.
    if (set_selection_handling)
        set_selection_handling(true);
}
