/*
 * Holds the designer's undoable edits as commands for Qt's undo stack. Each one records the
 * earlier state when it is built, and since pushing a command runs redo() at once, that state must
 * be captured before redo() changes anything. Items are kept through ItemCustody handles, so a
 * command can still reach one that has left the scene. Commands given a ContentRegister keep the
 * items' content tags and their registration in step, and the push functions at the polygon
 * section record an edit the polygon already shows.
 */
#include "designer/designer_commands.h"

#include "designer/dynamic_text_item.h"
#include "designer/path_boolean.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QUndoStack>

#include <algorithm>

namespace {

// QUndoStack tries mergeWith() only between commands with the same id other than -1, so this
// number must differ from any other command's id on the stack.
constexpr int FONT_SIZE_ID = 0xf5;

// Climbs the whole parent chain, so a grandparent in the list counts as well as a direct parent.
bool has_listed_ancestor(const QGraphicsItem* item, const QList<QGraphicsItem*>& items)
{
    for (const QGraphicsItem* parent = item->parentItem(); parent; parent = parent->parentItem())
        if (items.contains(parent))
            return true;
    return false;
}

// A group needs addToGroup() instead of plain parenting, so that it also updates its own bounds.
// Without a parent, the item is added only if it is in no scene yet.
void put_back(QGraphicsItem& item, QGraphicsItem* parent, QGraphicsScene& scene)
{
    if (auto* group = dynamic_cast<QGraphicsItemGroup*>(parent))
        group->addToGroup(&item);
    else if (parent)
        item.setParentItem(parent);
    else if (!item.scene())
        scene.addItem(&item);
}

void take_out(QGraphicsItem& item)
{
    // removeFromGroup() hands the item to the group's own parent, which is why the parent is
    // cleared afterwards: removal from the scene then concerns a top-level item.
    if (auto* group = dynamic_cast<QGraphicsItemGroup*>(item.parentItem()))
        group->removeFromGroup(&item);
    item.setParentItem(nullptr);
    if (item.scene())
        item.scene()->removeItem(&item);
}

// The items and, recursively, whatever leaves the scene with them, each once, in order.
QList<QGraphicsItem*> with_companions(const QList<QGraphicsItem*>& items)
{
    // A work list instead of recursion. The check against `all` ends cycles: if A names B and B
    // names A, the result is A, B.
    QList<QGraphicsItem*> all;
    QList<QGraphicsItem*> pending = items;
    while (!pending.isEmpty()) {
        QGraphicsItem* item = pending.takeFirst();
        if (!item || all.contains(item))
            continue;
        all.append(item);
        if (const auto* design = dynamic_cast<const BaseItem*>(item))
            pending.append(design->removal_companions());
    }
    return all;
}

QString node_edit_text(qsizetype before, qsizetype after)
{
    if (after < before)
        return QStringLiteral("Delete Node");
    if (after > before)
        return QStringLiteral("Insert Node");
    return QStringLiteral("Edit Node");
}

}  // namespace

// ---- move

MoveCommand::MoveCommand(const QList<QGraphicsItem*>& items, const QList<QPointF>& old_positions,
                         const QList<QPointF>& new_positions, QGraphicsScene&)
    : QUndoCommand(QStringLiteral("Move"))
{
    // Stops at the shortest of the three lists. An item below another listed item is left out,
    // because its ancestor's move already carries it.
    for (qsizetype i = 0; i < items.size() && i < old_positions.size() && i < new_positions.size(); ++i)
        if (items[i] && !has_listed_ancestor(items[i], items))
            moved_.append({ItemCustody::of(items[i]), old_positions[i], new_positions[i]});
}

void MoveCommand::undo()
{
    for (const Moved& m : std::as_const(moved_))
        m.held->item()->setPos(m.from);
}

void MoveCommand::redo()
{
    for (const Moved& m : std::as_const(moved_))
        m.held->item()->setPos(m.to);
}

// ---- add and paste

PasteCommand::PasteCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene, const QString& text)
    : QUndoCommand(text), scene_(scene)
{
    for (QGraphicsItem* item : items)
        if (item)
            items_.append(ItemCustody::of(item));
}

void PasteCommand::undo()
{
    // An item that has meanwhile left this scene is skipped.
    const SelectionBatch batch(scene_);
    for (const HeldItem& held : std::as_const(items_))
        if (held->item()->scene() == &scene_)
            scene_.removeItem(held->item());
}

void PasteCommand::redo()
{
    const SelectionBatch batch(scene_);
    // Items that the caller has already placed in the scene are left alone, so the redo() run by
    // the push does no harm to them.
    for (const HeldItem& held : std::as_const(items_))
        if (!held->item()->scene())
            scene_.addItem(held->item());
}

// ---- remove

RemoveCommand::RemoveCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene)
    : QUndoCommand(QStringLiteral("Remove Items")), scene_(scene)
{
    // Position and transform are relative to the parent, so the parent is stored with them. All of
    // it is read here because take_out() changes these values when an item leaves a group.
    for (QGraphicsItem* item : with_companions(items))
        removed_.append({ItemCustody::of(item), item->pos(), item->zValue(), item->transform(), item->parentItem()});
}

void RemoveCommand::redo()
{
    const SelectionBatch batch(scene_);
    // Removing a parent takes its children out of the scene too; a listed child that went this way
    // is skipped and stays attached to its parent.
    for (const Removed& r : std::as_const(removed_))
        if (r.held->item()->scene())
            take_out(*r.held->item());
}

void RemoveCommand::undo()
{
    const SelectionBatch batch(scene_);
    // Goes backwards, so the last item taken out returns first. Placement is set after put_back(),
    // since addToGroup() rewrites position and transform to keep the item where it stands in the
    // scene.
    for (auto it = removed_.crbegin(); it != removed_.crend(); ++it) {
        QGraphicsItem* item = it->held->item();
        put_back(*item, it->parent, scene_);
        item->setPos(it->pos);
        item->setZValue(it->z_value);
        item->setTransform(it->transform);
    }
    // A second pass, so that connectors are refreshed only once each removed item is back at its
    // place.
    for (const Removed& r : std::as_const(removed_))
        if (auto* design = dynamic_cast<BaseItem*>(r.held->item()))
            design->update_connectors();
}

// ---- cut

CutCommand::CutCommand(const QList<QGraphicsItem*>& items, QGraphicsScene&, ContentRegister* contents)
    : QUndoCommand(QStringLiteral("Cut")), contents_(contents)
{
    // The items stay in the scene and are merely hidden. Their visibility is noted so that undo()
    // does not reveal one that was hidden before the cut.
    for (QGraphicsItem* item : items)
        if (item)
            cut_.append({ItemCustody::of(item), item->isVisible(), content_tag(*item)});
}

void CutCommand::redo()
{
    for (const Cut& c : std::as_const(cut_)) {
        QGraphicsItem& item = *c.held->item();
        item.setVisible(false);
        // The register may be null; hiding and clearing the tag happen regardless.
        if (contents_)
            contents_->unregister_item(item);
        set_content_tag(item, std::nullopt);
    }
}

void CutCommand::undo()
{
    for (const Cut& c : std::as_const(cut_)) {
        QGraphicsItem& item = *c.held->item();
        item.setVisible(c.visible);
        set_content_tag(item, c.tag);
        // An item that had no tag belonged to no content and is not registered now.
        if (contents_ && c.tag)
            contents_->register_item(item, *c.tag);
    }
}

// ---- glue and slice

BooleanOpCommand::BooleanOpCommand(const QList<PolygonItem*>& polygons, Operation operation, QGraphicsScene& scene,
                                   ContentRegister* contents)
    : QUndoCommand(operation == Operation::Glue ? QStringLiteral("Glue") : QStringLiteral("Cut")),
      operation_(operation), scene_(scene), contents_(contents)
{
    for (PolygonItem* polygon : polygons) {
        if (!polygon)
            continue;
        // The outline is the path shifted by the polygon's position, so outlines of different
        // polygons can be combined: a point (10, 0) of a polygon at (100, 50) becomes (110, 50).
        sources_.append({ItemCustody::of(polygon), polygon, polygon->pos(), polygon->zValue(), polygon->geometry(),
                         polygon->fill_color, polygon->outline_color, polygon->outline_width, polygon->outline_style,
                         content_tag(*polygon), polygon->path().translated(polygon->pos())});
    }
}

void BooleanOpCommand::_leave_content(QGraphicsItem& item)
{
    if (contents_)
        contents_->unregister_item(item);
}

void BooleanOpCommand::_join_content(QGraphicsItem& item, const std::optional<ContentTag>& tag)
{
    // The tag is written even when empty, which clears an old one; registration needs both a
    // register and a tag.
    set_content_tag(item, tag);
    if (contents_ && tag)
        contents_->register_item(item, *tag);
}

PolygonItem* BooleanOpCommand::_add_result(const PathComponent& component, const Source& style, double z_value,
                                           const std::optional<ContentTag>& tag)
{
    // The constructor gets just the nodes, and set_geometry() then supplies the complete geometry.
    // The colours and line values are assigned directly, so update_paint() must follow them.
    auto* polygon = new PolygonItem(component.geometry.nodes);
    polygon->set_geometry(component.geometry);
    polygon->setPos(component.centre);
    polygon->setZValue(z_value);
    polygon->fill_color = style.fill_color;
    polygon->outline_color = style.outline_color;
    polygon->outline_width = style.outline_width;
    polygon->outline_style = style.outline_style;
    polygon->update_paint();
    scene_.addItem(polygon);
    _join_content(*polygon, tag);
    // The two lists grow together: one holds custody of the result, the other gives typed access
    // to it.
    results_.append(ItemCustody::of(polygon));
    result_items_.append(polygon);
    return polygon;
}

// Computes the results anew on each run from the stored outlines, not from the polygons' present
// shape. The sources leave their contents first, then the results join, and only a non-empty
// outcome takes the sources out of the scene.
void BooleanOpCommand::redo()
{
    scene_.clearSelection();
    results_.clear();
    result_items_.clear();
    for (const Source& source : std::as_const(sources_))
        _leave_content(*source.polygon);
    if (operation_ == Operation::Glue)
        _glue();
    else
        _slice();
    if (result_items_.isEmpty()) {
        // Nothing usable came out: the sources stay as they were.
        for (const Source& source : std::as_const(sources_))
            _join_content(*source.polygon, source.tag);
        return;
    }
    // The sources are taken out but not destroyed; the command still holds them for undo().
    for (const Source& source : std::as_const(sources_))
        if (source.polygon->scene())
            scene_.removeItem(source.polygon);
    for (PolygonItem* result : std::as_const(result_items_))
        result->setSelected(true);
}

void BooleanOpCommand::_glue()
{
    // Also guards the division by the number of sources below.
    if (sources_.isEmpty())
        return;
    QPainterPath united;
    double z_sum = 0.0;
    for (const Source& source : std::as_const(sources_)) {
        united = united.united(source.outline);
        z_sum += source.z_value;
    }
    const double z_average = z_sum / double(sources_.size());
    // Polygons that do not touch give several components, and each takes the first source's style
    // and tag. The stacking value is the mean: sources at 1 and 4 give 2.5.
    for (const PathComponent& component : split_filled_into_components(united))
        _add_result(component, sources_.first(), z_average, sources_.first().tag);
}

void BooleanOpCommand::_slice()
{
    // First the part of each polygon that no other covers, in its own style. A polygon wholly
    // covered by the others yields nothing here.
    for (qsizetype i = 0; i < sources_.size(); ++i) {
        QPainterPath others;
        for (qsizetype j = 0; j < sources_.size(); ++j)
            if (j != i)
                others = others.united(sources_[j].outline);
        for (const PathComponent& component : split_filled_into_components(sources_[i].outline.subtracted(others)))
            _add_result(component, sources_[i], sources_[i].z_value, sources_[i].tag);
    }
    // _add_result() reads only these four fields of a style, so the rest may keep their defaults.
    Source overlap_style;
    overlap_style.fill_color = Qt::white;
    overlap_style.outline_color = Qt::black;
    overlap_style.outline_width = 2.0;
    overlap_style.outline_style = Qt::DashLine;
    // Then the overlap of each pair, taken once because j starts after i. It goes one above the
    // higher source, so values 2 and 5 give 6. Three polygons make three pairs, and an area common
    // to all three appears in each pair's overlap.
    for (qsizetype i = 0; i < sources_.size(); ++i) {
        for (qsizetype j = i + 1; j < sources_.size(); ++j) {
            const Source& a = sources_[i];
            const Source& b = sources_[j];
            const Source& upper = a.z_value > b.z_value ? a : b;  // the later one when equal
            const QPainterPath overlap = a.outline.intersected(b.outline);
            for (const PathComponent& component : split_filled_into_components(overlap))
                _add_result(component, overlap_style, std::max(a.z_value, b.z_value) + 1, upper.tag);
        }
    }
}

// Withdraws the results from their contents and the scene, then restores each source completely,
// shape and style included. The results stay in custody until the next redo() clears the lists.
void BooleanOpCommand::undo()
{
    for (PolygonItem* result : std::as_const(result_items_)) {
        _leave_content(*result);
        if (result->scene())
            result->scene()->removeItem(result);
    }
    scene_.clearSelection();
    for (const Source& source : std::as_const(sources_)) {
        PolygonItem& polygon = *source.polygon;
        polygon.set_geometry(source.geometry);
        polygon.setPos(source.pos);
        polygon.setZValue(source.z_value);
        polygon.fill_color = source.fill_color;
        polygon.outline_color = source.outline_color;
        polygon.outline_width = source.outline_width;
        polygon.outline_style = source.outline_style;
        polygon.update_paint();
        if (!polygon.scene())
            scene_.addItem(&polygon);
        _join_content(polygon, source.tag);
        polygon.setSelected(true);
    }
}

// ---- polygon nodes

NodeEditCommand::NodeEditCommand(PolygonItem& polygon, const PolygonGeometry& before, const PolygonGeometry& after,
                                 int old_selected_node)
    : QUndoCommand(node_edit_text(before.nodes.size(), after.nodes.size())), held_(ItemCustody::of(&polygon)),
      polygon_(polygon), before_(before), after_(after), old_selected_node_(old_selected_node)
{
}

void NodeEditCommand::undo()
{
    // The index is set first, so it already suits the old nodes when set_geometry() runs. redo()
    // leaves the selected index alone.
    polygon_.selected_node_idx = old_selected_node_;
    polygon_.set_geometry(before_);
}

void NodeEditCommand::redo() { polygon_.set_geometry(after_); }

SegmentTypeCommand::SegmentTypeCommand(PolygonItem& polygon, const QList<SegmentType>& before,
                                       const QList<SegmentType>& after)
    : QUndoCommand(QStringLiteral("Toggle Segment")), held_(ItemCustody::of(&polygon)), polygon_(polygon),
      before_(before), after_(after)
{
}

// The segment types are assigned directly, so the path has to be rebuilt by hand here and in
// redo().
void SegmentTypeCommand::undo()
{
    polygon_.segment_types = before_;
    polygon_._rebuild_path();
}

void SegmentTypeCommand::redo()
{
    polygon_.segment_types = after_;
    polygon_._rebuild_path();
}

// Call it after the edit: `before` comes from the caller, while the new geometry is read from the
// polygon now. When the polygon's scene has no undo stack, the edit stands but cannot be undone.
void push_polygon_node_edit(PolygonItem& polygon, const PolygonGeometry& before, int old_selected_node)
{
    if (QUndoStack* stack = scene_undo_stack(polygon.scene()))
        stack->push(new NodeEditCommand(polygon, before, polygon.geometry(), old_selected_node));
}

// Like the node edit, it expects the toggle to be done already and reads the new types from the
// polygon.
void push_segment_toggle(PolygonItem& polygon, const QList<SegmentType>& before)
{
    if (QUndoStack* stack = scene_undo_stack(polygon.scene()))
        stack->push(new SegmentTypeCommand(polygon, before, polygon.segment_types));
}

// ---- font size

FontSizeCommand::FontSizeCommand(const QList<DynamicTextItem*>& texts, double size, int gesture)
    : QUndoCommand(QStringLiteral("Change Font Size")), size_(size), gesture_(gesture)
{
    // Each text keeps its own earlier size, since a mixed selection may start from different ones.
    // The size is read at once, so the list must hold no null.
    for (DynamicTextItem* text : texts)
        resized_.append({ItemCustody::of(text), text, text->font_size});
}

bool FontSizeCommand::changes_anything() const
{
    // Lets a caller drop a command that would leave each text at its present size.
    return std::any_of(resized_.cbegin(), resized_.cend(), [this](const Resized& r) { return r.before != size_; });
}

void FontSizeCommand::undo()
{
    // The current family is passed along, because set_font() takes both and only the size belongs
    // to this command.
    for (const Resized& r : std::as_const(resized_))
        if (r.text->font_size != r.before)
            r.text->set_font(r.text->font_family, r.before);
}

void FontSizeCommand::redo()
{
    for (const Resized& r : std::as_const(resized_))
        if (r.text->font_size != size_)
            r.text->set_font(r.text->font_family, size_);
}

// Gesture 0 marks a single change that is never merged; -1 tells the stack not to try.
int FontSizeCommand::id() const { return gesture_ != 0 ? FONT_SIZE_ID : -1; }

// Folds a later step of the same gesture into this command, provided it covers the same texts in
// the same order. Only the target size is taken over: steps 12 to 13 and 13 to 14 become one
// command from 12 to 14, and undo() returns to 12.
bool FontSizeCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = dynamic_cast<const FontSizeCommand*>(other);
    if (!later || later->gesture_ != gesture_ || later->resized_.size() != resized_.size())
        return false;
    for (qsizetype i = 0; i < resized_.size(); ++i)
        if (later->resized_[i].text != resized_[i].text)
            return false;
    size_ = later->size_;
    return true;
}
