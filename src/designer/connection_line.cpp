/*
 * Ties a straight line to two items: the ends keep the line in their connector lists, and the line
 * derives its path, flags and stacking value from the ends. Attaching goes through set_ends, which
 * leaves the old lists, enters the new ones and refreshes flags and path. Stacking is a separate
 * step that walks the whole network of joined items. Records carry only the ends' ids, so loading
 * a line does not attach it.
 */
#include "designer/connection_line.h"

#include "designer/mind_map_items.h"

#include <QGraphicsScene>

#include <algorithm>
#include <limits>

namespace {

// The keys of a connector's record beside the common ones.
struct ConnectionRecord {
    std::optional<QString> item1_id;
    std::optional<QString> item2_id;
    QPen pen;

    static ConnectionRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

constexpr double MIN_CONNECTOR_WIDTH = 1.0;
// What a joined line must not have; enforce_selectability clears these, and itemChange strips them
// from later requests.
constexpr QGraphicsItem::GraphicsItemFlags INTERACTIVE_FLAGS =
    QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable;

// The end must not be null. Mapping through the item takes in its position, transform and parents,
// so the centres of items in different groups can be compared.
QPointF end_centre(BaseItem* end)
{
    QGraphicsItem* item = end->graphics_item();
    return item->mapToScene(item->boundingRect().center());
}

}  // namespace

QSet<BaseItem*> connected_network(BaseItem* start)
{
    QSet<BaseItem*> seen;
    // A stack replaces recursion. Null ends and null parents may be pushed, because the check
    // after takeLast drops them, and `seen` ends the walk when links form a loop.
    QList<BaseItem*> waiting{start};
    while (!waiting.isEmpty()) {
        BaseItem* item = waiting.takeLast();
        if (!item || seen.contains(item))
            continue;
        seen.insert(item);
        for (ItemConnector* connector : std::as_const(item->connections))
            if (auto* line = dynamic_cast<ConnectionLine*>(connector))
                waiting << line->item1 << line->item2;
        if (auto* node = dynamic_cast<MindMapNode*>(item)) {
            waiting << node->parent_node;
            for (MindMapNode* child : std::as_const(node->children))
                waiting << child;
        }
    }
    return seen;
}

void restack_network_connectors(BaseItem* member)
{
    // A line between two members stands in both their lists; the set makes sure it is restacked
    // once.
    QSet<ConnectionLine*> lines;
    for (BaseItem* item : connected_network(member))
        for (ItemConnector* connector : std::as_const(item->connections))
            if (auto* line = dynamic_cast<ConnectionLine*>(connector))
                lines.insert(line);
    for (ConnectionLine* line : std::as_const(lines))
        line->update_z_from_endpoints();
}

double effective_z(const QGraphicsItem& item)
{
    double z = 0.0;
    // An item at 2 inside a group at 5 counts as 7.
    for (const QGraphicsItem* step = &item; step; step = step->parentItem())
        z += step->zValue();
    return z;
}

ConnectionRecord ConnectionRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& extra = record.extra;
    ConnectionRecord read;
    read.item1_id = json_optional_string(extra, "item1_id");
    read.item2_id = json_optional_string(extra, "item2_id");
    // Starting from the default pen lets a missing key or an unreadable colour keep the default
    // value.
    read.pen = ConnectionLine::default_pen();
    const ordered_json& pen = json_object(extra, "pen");
    if (const ordered_json* color = json_find(pen, "color"))
        read.pen.setColor(color_from_record(*color).value_or(read.pen.color()));
    read.pen.setWidthF(json_double(pen, "width", read.pen.widthF()));
    const qint64 style = json_int(pen, "style", Qt::SolidLine);
    // A number outside Qt's pen styles, such as 9, leaves the line solid instead of being cast to
    // a style that does not exist.
    if (style >= Qt::NoPen && style <= Qt::CustomDashLine)
        read.pen.setStyle(Qt::PenStyle(style));
    return read;
}

void ConnectionRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& extra = record.extra;
    // A missing end is written as null, so both keys are in the record either way.
    extra["item1_id"] = item1_id ? ordered_json(*item1_id) : ordered_json(nullptr);
    extra["item2_id"] = item2_id ? ordered_json(*item2_id) : ordered_json(nullptr);
    extra["pen"] = {{"color", color_to_record(pen.color())}, {"width", pen.widthF()}, {"style", int(pen.style())}};
}

QPen ConnectionLine::default_pen() { return QPen(QColor(0x5e, 0x5e, 0x5e), 1.0); }

ConnectionLine::ConnectionLine(BaseItem* item1, BaseItem* item2, QGraphicsScene* scene, const QPen& pen)
{
    // No flags but the one that tells of moves: the path follows the connector's own position.
    setFlags(ItemSendsGeometryChanges);
    set_connector_pen(pen);
    set_ends(item1, item2);
    mode = item1 ? item1->mode : item2 ? item2->mode : DESIGNER_MODE;
    if (scene && !this->scene())
        scene->addItem(this);
    for (BaseItem* end : {item1, item2})
        if (end)
            if (const std::optional<ContentTag> tag = content_tag(*end->graphics_item())) {
                set_content_tag(*this, tag);
                break;
            }
    update_path();
    // Comes after set_ends, since the network is found through the ends' connector lists.
    update_z_from_endpoints();
}

ConnectionLine::~ConnectionLine()
{
    // The ends must be null or still alive here. Without this step their lists would keep pointers
    // to a deleted line.
    _leave(item1);
    _leave(item2);
}

void ConnectionLine::_leave(BaseItem* end)
{
    if (!end)
        return;
    end->connections.removeAll(this);
    if (auto* node = dynamic_cast<MindMapNode*>(end); node && node->connection == this)
        node->connection = nullptr;
}

void ConnectionLine::set_ends(BaseItem* first, BaseItem* second)
{
    // Leaving first means that attaching the same ends again still gives one entry in each list;
    // the `contains` test below covers one item being both ends. Leaving also clears a mind-map
    // node's `connection`, which is not set again here.
    _leave(item1);
    _leave(item2);
    item1 = first;
    item2 = second;
    for (BaseItem* end : {first, second})
        if (end && !end->connections.contains(this))
            end->connections.append(this);
    enforce_selectability();
    update_path();
}

void ConnectionLine::update_path()
{
    QPainterPath path;
    if (item1 && item2) {
        // The path is kept in the line's own coordinates, so the scene points are mapped back.
        path.moveTo(mapFromScene(end_centre(item1)));
        path.lineTo(mapFromScene(end_centre(item2)));
    } else if (item1 || item2) {
        // A lone starting point draws nothing until the other end is attached.
        path.moveTo(mapFromScene(end_centre(item1 ? item1 : item2)));
    }
    setPath(path);
}

void ConnectionLine::update_z_from_endpoints()
{
    if (!joined())
        return;
    // Both ends are walked because replace_end changes them without touching the connector lists,
    // so one walk might not reach the other end.
    QSet<BaseItem*> network = connected_network(item1);
    network.unite(connected_network(item2));
    network.remove(this);
    double lowest = std::numeric_limits<double>::max();
    // Lines that serve as ends of other lines do not count. With members at 3, 5 and 8 this line
    // goes to 2.5.
    for (BaseItem* member : std::as_const(network))
        if (!dynamic_cast<ConnectionLine*>(member))
            lowest = std::min(lowest, effective_z(*member->graphics_item()));
    if (lowest != std::numeric_limits<double>::max())
        setZValue(lowest - 0.5);
}

void ConnectionLine::enforce_selectability()
{
    if (joined()) {
        setFlags(flags() & ~INTERACTIVE_FLAGS);
        setAcceptedMouseButtons(Qt::NoButton);
    } else {
        setFlags(flags() | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
        setAcceptedMouseButtons(Qt::AllButtons);
    }
}

void ConnectionLine::set_connector_pen(const QPen& pen)
{
    QPen widened = pen;
    // A width of 0.25 becomes 1.0, while 3.0 stays.
    if (widened.widthF() < MIN_CONNECTOR_WIDTH)
        widened.setWidthF(MIN_CONNECTOR_WIDTH);
    setPen(widened);
}

// Swaps the pointers only: the items' connector lists and the stacking value are left to the
// caller. The two tests are separate so that a line with both ends on `old_end` moves both; a null
// `old_end` would fill every empty end.
void ConnectionLine::replace_end(BaseItem* old_end, BaseItem* new_end)
{
    if (item1 == old_end)
        item1 = new_end;
    if (item2 == old_end)
        item2 = new_end;
    enforce_selectability();
    update_path();
}

QVariant ConnectionLine::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A joined connector ignores whoever tries to make it selectable or movable again.
    if (change == ItemFlagsChange && joined())
        return QVariant::fromValue(quint32(GraphicsItemFlags(value.toUInt()) & ~INTERACTIVE_FLAGS));
    const QVariant result = QGraphicsPathItem::itemChange(change, value);
    // Sent only because the constructor set ItemSendsGeometryChanges. The local path has to be
    // worked out again to keep meeting the centres, and setPath moves nothing, so this does not
    // loop.
    if (change == ItemPositionHasChanged || change == ItemTransformHasChanged)
        update_path();
    return result;
}

bool ConnectionLine::sceneEvent(QEvent* event) { return joined() ? false : QGraphicsPathItem::sceneEvent(event); }

void ConnectionLine::_transform_geometry(const QTransform& trans) { setPath(trans.map(path())); }

std::unique_ptr<BaseItem> ConnectionLine::clone() const
{
    // Built without ends or scene, so the copy enters no connector list and the caller has to
    // attach and place it.
    auto copy = std::make_unique<ConnectionLine>(nullptr, nullptr, nullptr, pen());
    copy->setPath(path());
    copy->setPos(pos());
    copy->setZValue(zValue());
    copy->mode = mode;
    set_content_tag(*copy, content_tag(*this));
    return copy;
}

void ConnectionLine::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    ConnectionRecord written;
    // The ids come from the attached ends, not from item1_id and item2_id, so a loaded line must
    // be linked again before it is saved or its ends are written as null.
    written.item1_id = item1 ? std::optional<QString>(item1->id) : std::nullopt;
    written.item2_id = item2 ? std::optional<QString>(item2->id) : std::nullopt;
    written.pen = pen();
    written.write_to(record);
}

void ConnectionLine::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    BaseItem::load(record, apply_pos, apply_transform);
    const ConnectionRecord read = ConnectionRecord::from_record(record);
    item1_id = read.item1_id;
    item2_id = read.item2_id;
    set_connector_pen(read.pen);
}
