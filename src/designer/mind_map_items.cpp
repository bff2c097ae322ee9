/*
 * Builds, lays out and saves trees of text boxes joined by connector lines. Nodes refer to each
 * other through the plain pointers parent_node and children and are not graphics children of one
 * another, so the destructor has to unhook them. A change of the text refits the box, then centres
 * the text, then reroutes the connectors. Saving writes the links as ids; after loading they stay
 * ids until rebuild_mind_map_links, run once the items exist, turns them back into pointers.
 */
#include "designer/mind_map_items.h"

#include "designer/connection_line.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHash>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The keys of a node's record beside the common ones and the box.
struct MindMapRecord {
    QString text;  // Qt's HTML of the text
    std::optional<QString> font;
    double layout_radius = 130.0;
    double min_width = 80.0;
    double min_height = 30.0;
    QStringList child_ids;
    std::optional<QString> connection_id;

    static MindMapRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

// The share of the box the text may take when the font is fitted, and the inverse share the box
// grows by around the text.
constexpr double TEXT_WIDTH_SHARE = 0.68;
constexpr double TEXT_HEIGHT_SHARE = 0.37;
constexpr double FONT_SIZE_LOW = 1.0;
constexpr double FONT_SIZE_HIGH = 120.0;
// Each step halves the 119-point range, so 20 steps narrow it to about 0.0001.
constexpr int FONT_FIT_STEPS = 20;

// New children start at this many box heights from the centre, move out by the step while they
// overlap an earlier child (up to three times the start), then are pushed three more times.
constexpr double CHILD_RADIUS_HEIGHTS = 1.5;
constexpr double CHILD_RADIUS_STEP = 20.0;
constexpr double CHILD_RADIUS_LIMIT = 3.0;
constexpr std::array<double, 3> CHILD_PUSHES{20.0, 40.0, 60.0};

QRectF box_at(const QPointF& centre, const QSizeF& size)
{
    QRectF box(QPointF(), size);
    box.moveCenter(centre);
    return box;
}

// The box must be in scene coordinates, as the nodes' bounding rectangles are. An empty list never
// overlaps.
bool overlaps_any(const QRectF& box, const QList<MindMapNode*>& nodes)
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const MindMapNode* node) { return box.intersects(node->sceneBoundingRect()); });
}

QPointF scene_centre(const MindMapNode& node) { return node.mapToScene(node.rect().center()); }

// The middle of the widest gap between the angles (0..2π) of the earlier children, the gap that
// wraps from the last angle to the first counting last; the first of equal gaps wins.
double widest_gap_middle(QList<double> angles)
{
    std::sort(angles.begin(), angles.end());
    double widest = -1.0;
    double middle = 0.0;
    const qsizetype count = angles.size();
    for (qsizetype i = 0; i < count; ++i) {
        const double from = angles[i];
        // The last angle is paired with the first one a full turn later. For 0 and π/2 the gaps
        // are π/2 and 3π/2, so the middle is π/2 + 3π/4 = 5π/4; a single angle has a gap of 2π and
        // gives the opposite direction.
        const double gap = i + 1 < count ? angles[i + 1] - from : angles.first() + 2 * std::numbers::pi - from;
        if (gap > widest) {
            widest = gap;
            middle = from + gap / 2.0;
        }
    }
    // The wrapping gap can have its middle past a full turn: a single angle of 3π/2 gives 5π/2,
    // which comes back as π/2.
    return std::fmod(middle, 2 * std::numbers::pi);
}

// Appends each child before its own descendants. The links must form a tree, because the recursion
// ends only at nodes without children.
void collect_descendants(const MindMapNode& node, QList<MindMapNode*>& found)
{
    for (MindMapNode* child : node.children) {
        found.append(child);
        collect_descendants(*child, found);
    }
}

}  // namespace

MindMapRecord MindMapRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& extra = record.extra;
    MindMapRecord read;
    read.text = json_string(extra, "text", QStringLiteral("Idea"));
    read.font = json_optional_string(extra, "font");
    read.layout_radius = json_double(extra, "layout_radius", read.layout_radius);
    read.min_width = json_double(extra, "min_width", read.min_width);
    read.min_height = json_double(extra, "min_height", read.min_height);
    read.child_ids = json_string_list(extra, "child_ids");
    read.connection_id = json_optional_string(extra, "connection_id");
    return read;
}

void MindMapRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& extra = record.extra;
    extra["text"] = text;
    // An unset font or connection id adds no key to the record, so it reads back as unset rather
    // than as an empty string.
    if (font)
        extra["font"] = *font;
    extra["layout_radius"] = layout_radius;
    extra["min_width"] = min_width;
    extra["min_height"] = min_height;
    extra["child_ids"] = child_ids;
    if (connection_id)
        extra["connection_id"] = *connection_id;
}

MindMapNode::MindMapNode(const QString& text, const QRectF& rect, QGraphicsItem* parent) : RectItem(rect, parent)
{
    // The scene position flag makes Qt report moves caused by an ancestor, such as a group being
    // dragged; without it the connectors would stay behind. The flags already set by the base
    // class are kept.
    setFlags(flags() | ItemIsFocusable | ItemSendsScenePositionChanges);
    _make_text_child(text);
}

MindMapNode::~MindMapNode()
{
    // The text item is a graphics child and is destroyed only by the base destructor, when this
    // part of the node is already gone. Cutting the connection first keeps a late contentsChanged
    // from calling into it.
    QObject::disconnect(text_item->document(), nullptr, text_item, nullptr);
    if (parent_node)
        parent_node->children.removeAll(this);
    // The children outlive this node and become roots, so they must not keep a pointer to it.
    for (MindMapNode* child : std::as_const(children))
        child->parent_node = nullptr;
}

void MindMapNode::_make_text_child(const QString& text)
{
    text_item = new QGraphicsTextItem(text, this);
    // This replaces the whole flag set: the text can take the focus but cannot be selected or
    // moved apart from its node.
    text_item->setFlags(QGraphicsItem::ItemIsFocusable);
    text_item->setTextInteractionFlags(Qt::TextEditorInteraction);
    text_item->setDefaultTextColor(outline_color);
    QObject::connect(text_item->document(), &QTextDocument::contentsChanged, text_item, [this] { _text_changed(); });
    // The initial text was set before the signal was connected, so the first fit has to be asked
    // for here.
    _text_changed();
}

void MindMapNode::_text_changed()
{
    _resize_to_fit_text();
    center_text();
    _reroute_connectors();
}

QString MindMapNode::_one_line_text() const
{
    // Line breaks become spaces because both fitting methods measure the text as a single line.
    return text_item->toPlainText().replace(u'\n', u' ').replace(QChar::ParagraphSeparator, u' ');
}

// Connectors of other kinds may be attached too; the cast leaves them out.
QList<ConnectionLine*> MindMapNode::connector_lines() const
{
    QList<ConnectionLine*> lines;
    for (ItemConnector* connector : connections)
        if (auto* line = dynamic_cast<ConnectionLine*>(connector))
            lines.append(line);
    return lines;
}

QList<QGraphicsItem*> MindMapNode::removal_companions() const
{
    QList<QGraphicsItem*> companions;
    for (ConnectionLine* line : connector_lines())
        companions.append(line);
    return companions;
}

void MindMapNode::scale_font_to_fit()
{
    const QString text = _one_line_text();
    if (text.trimmed().isEmpty())
        return;
    const double target_width = TEXT_WIDTH_SHARE * rect().width();
    const double target_height = TEXT_HEIGHT_SHARE * rect().height();
    QFont font = text_item->font();
    double low = FONT_SIZE_LOW;
    double high = FONT_SIZE_HIGH;
    // Bisection on the point size: a size that fits raises the lower bound, one that does not
    // lowers the upper bound. If nothing fits, the font ends at the lowest size, 1. The box itself
    // is not changed here, unlike in _resize_to_fit_text.
    for (int step = 0; step < FONT_FIT_STEPS; ++step) {
        const double middle = (low + high) / 2.0;
        font.setPointSize(int(middle));
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(text) <= target_width && metrics.height() <= target_height)
            low = middle;
        else
            high = middle;
    }
    font.setPointSizeF(low);
    text_item->setFont(font);
    center_text();
}

void MindMapNode::_resize_to_fit_text()
{
    const QString text = _one_line_text();
    QSizeF size(_min_width, _min_height);
    // Blank text leaves the minimum size. Otherwise the width is the text's advance divided by its
    // share: an advance of 68 gives 68 / 0.68 = 100, while 34 gives 50 and is raised to the
    // default minimum of 80.
    if (!text.trimmed().isEmpty()) {
        const QFontMetricsF metrics(text_item->font());
        size = QSizeF(std::max(_min_width, metrics.horizontalAdvance(text) / TEXT_WIDTH_SHARE),
                      std::max(_min_height, metrics.height() / TEXT_WIDTH_SHARE));
    }
    if (size != rect().size())
        setRect(box_at(rect().center(), size));
}

void MindMapNode::_reroute_connectors()
{
    for (ItemConnector* connector : std::as_const(connections))
        connector->update_connector();
}

void MindMapNode::update_paint()
{
    RectItem::update_paint();
    QList<MindMapNode*> descendants;
    collect_descendants(*this, descendants);
    // The pen goes to the connectors below this node at every depth. The connector to its own
    // parent is left alone, since that one follows the outline of the nodes above.
    const QPen pen = connector_pen();
    for (MindMapNode* descendant : std::as_const(descendants))
        if (descendant->connection)
            descendant->connection->set_connector_pen(pen);
}

QPointF MindMapNode::_free_child_centre(const QList<MindMapNode*>& earlier) const
{
    const QPointF origin = scene_centre(*this);
    const double start_radius = CHILD_RADIUS_HEIGHTS * rect().height();
    double angle = 0.0;
    if (!earlier.isEmpty()) {
        QList<double> angles;
        for (const MindMapNode* child : earlier) {
            const QPointF offset = scene_centre(*child) - origin;
            double a = std::atan2(offset.y(), offset.x());
            // atan2 returns -π to π, while the gap search expects 0 to 2π, so negative angles are
            // moved up by a full turn.
            angles.append(a < 0.0 ? a + 2 * std::numbers::pi : a);
        }
        angle = widest_gap_middle(angles);
    }
    // With no earlier child the angle is 0, which puts the first child to the right. Scene y grows
    // downwards, so larger angles turn clockwise on screen.
    const QPointF direction(std::cos(angle), std::sin(angle));
    const QSizeF size = rect().size();
    double radius = start_radius;
    // For a box 30 high the radius starts at 45 and may grow through 65, 85 and 105 to 125;
    // another step would pass the limit of 135.
    while (overlaps_any(box_at(origin + direction * radius, size), earlier)
           && radius + CHILD_RADIUS_STEP <= CHILD_RADIUS_LIMIT * start_radius)
        radius += CHILD_RADIUS_STEP;
    // The pushes add up and ignore that limit: from 125 they lead to 145, 185 and 245. Nothing is
    // tested after the last push, so in a crowded map the child may still overlap.
    for (double push : CHILD_PUSHES) {
        if (!overlaps_any(box_at(origin + direction * radius, size), earlier))
            break;
        radius += push;
    }
    return origin + direction * radius;
}

MindMapNode* MindMapNode::add_child(const QString& text)
{
    // Copied before the new child joins the list; otherwise the child, not yet placed, would count
    // as an obstacle to itself and distort the angles.
    const QList<MindMapNode*> earlier = children;
    auto* child = new MindMapNode(text, QRectF(QPointF(), rect().size()));
    child->parent_node = this;
    child->_min_width = _min_width;
    child->_min_height = _min_height;
    child->text_item->setFont(text_item->font());
    child->setTransform(transform());
    child->setZValue(zValue());
    set_content_tag(*child, content_tag(*this));
    children.append(child);

    const QPointF centre = _free_child_centre(earlier);
    // The item's position is its local origin, not its middle. Subtracting the transformed centre
    // of the box makes the middle land on the chosen point, whatever size the text gave the box.
    child->setPos(centre - child->transform().map(child->rect().center()));
    // The scene takes ownership of the child. Without a scene the returned node belongs to the
    // caller.
    if (QGraphicsScene* holder = scene())
        holder->addItem(child);
    child->connection = new ConnectionLine(this, child, scene(), connector_pen());
    // The constructor fitted the box with the default font and minimum size, so it is fitted again
    // with the ones taken from this node. The fit keeps the centre, so the chosen place still
    // holds.
    child->_resize_to_fit_text();
    child->center_text();
    if (QGraphicsScene* holder = scene()) {
        holder->clearSelection();
        child->setSelected(true);
        child->text_item->setFocus();
    }
    return child;
}

QVariant MindMapNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    const QVariant result = RectItem::itemChange(change, value);
    switch (change) {
    case ItemTransformHasChanged:
        update();
        [[fallthrough]];
    case ItemPositionHasChanged:
    // Sent also when an ancestor moves and the node's own position stays the same.
    case ItemScenePositionHasChanged:
        _reroute_connectors();
        break;
    case ItemZValueHasChanged:
        restack_network_connectors(this);
        break;
    default:
        break;
    }
    return result;
}

std::unique_ptr<BaseItem> MindMapNode::clone() const
{
    auto copy = std::make_unique<MindMapNode>(QString(), rect());
    _copy_common_to(*copy);
    // Setting the text refits the copy's box through contentsChanged, so the original rectangle is
    // put back further down, after text, font and minimum size. This method sets no parent,
    // children or connection on the copy.
    copy->text_item->setHtml(text_item->toHtml());
    copy->text_item->setFont(text_item->font());
    copy->_min_width = _min_width;
    copy->_min_height = _min_height;
    copy->layout_radius = layout_radius;
    copy->setRect(rect());
    copy->center_text();
    return copy;
}

void MindMapNode::save(DesignerItemRecord& record) const
{
    RectItem::save(record);
    MindMapRecord written;
    written.text = text_item->toHtml();
    written.font = text_item->font().toString();
    written.layout_radius = layout_radius;
    written.min_width = _min_width;
    written.min_height = _min_height;
    // Ids are taken from the live pointers, not from the loaded child_ids, so a loaded node must
    // have its links rebuilt before it is saved again.
    for (const MindMapNode* child : children)
        written.child_ids.append(child->id);
    // A node with a parent needs no connection id: its connector is found again from the ids of
    // the connector's two ends.
    if (connection && !parent_node)
        written.connection_id = connection->id;
    written.write_to(record);
}

// The text goes in before the box: a change of text refits the box, and the saved box wins.
void MindMapNode::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    const MindMapRecord read = MindMapRecord::from_record(record);
    _min_width = read.min_width;
    _min_height = read.min_height;
    layout_radius = read.layout_radius;
    if (read.font) {
        QFont font;
        // A font string Qt cannot parse leaves the current font in place.
        if (font.fromString(*read.font))
            text_item->setFont(font);
    }
    text_item->setHtml(read.text);
    RectItem::load(record, apply_pos, apply_transform);
    // Applied again after the base class has loaded, so that the text takes the outline colour as
    // it stands then.
    text_item->setDefaultTextColor(outline_color);
    child_ids = read.child_ids;
    connection_id = read.connection_id;
    center_text();
}

void rebuild_mind_map_links(const QList<BaseItem*>& items)
{
    // Should two items share an id, the later one is found.
    QHash<QString, BaseItem*> by_id;
    for (BaseItem* item : items)
        by_id.insert(item->id, item);
    // Parents come first because the connector pass below needs them to tell which end is the
    // child. Ids that are unknown or belong to another kind of item are skipped. Children are
    // appended, so a second run over the same nodes would list them twice.
    for (BaseItem* item : items)
        if (auto* node = dynamic_cast<MindMapNode*>(item))
            for (const QString& child_id : std::as_const(node->child_ids))
                if (auto* child = dynamic_cast<MindMapNode*>(by_id.value(child_id))) {
                    child->parent_node = node;
                    node->children.append(child);
                }
    for (BaseItem* item : items) {
        auto* line = dynamic_cast<ConnectionLine*>(item);
        if (!line)
            continue;
        BaseItem* first = line->item1_id ? by_id.value(*line->item1_id) : nullptr;
        BaseItem* second = line->item2_id ? by_id.value(*line->item2_id) : nullptr;
        line->set_ends(first, second);
        if (!line->joined()) {
            line->hide();
            continue;
        }
        auto* a = dynamic_cast<MindMapNode*>(first);
        auto* b = dynamic_cast<MindMapNode*>(second);
        // The connector belongs to whichever end is the child, in either order of the ends. A line
        // between nodes that are not parent and child stays an ordinary connector.
        if (a && b && b->parent_node == a)
            b->connection = line;
        else if (a && b && a->parent_node == b)
            a->connection = line;
        line->update_z_from_endpoints();
    }
    // Only roots use their saved connection id; an id that names no connector gives null.
    for (BaseItem* item : items)
        if (auto* node = dynamic_cast<MindMapNode*>(item); node && !node->parent_node && node->connection_id)
            node->connection = dynamic_cast<ConnectionLine*>(by_id.value(*node->connection_id));
}
