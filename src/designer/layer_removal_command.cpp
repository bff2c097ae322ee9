/*
 * Takes a layer out of a content together with its scene items, and puts both back on undo. The
 * constructor copies the layer's record, its index and its references while they still exist. redo
 * and undo look the content up by id each time and leave the scene part to the inner remove
 * command, which is run directly. Both end by switching to the current content again.
 */
#include "designer/layer_removal_command.h"

#include "designer/content_manager.h"

RemoveLayerCommand::RemoveLayerCommand(ContentManager& contents, QGraphicsScene& scene, const QString& content_id,
                                       const QString& layer_id, const QList<QGraphicsItem*>& items)
    : QUndoCommand(QStringLiteral("Remove Items")), contents_(contents), content_id_(content_id), items_(items, scene)
{
    layer_.id = layer_id;
    if (const ContentRecord* content = contents_.get_content_by_id(content_id)) {
        for (qsizetype i = 0; i < content->layers.size(); ++i)
            if (content->layers[i].id == layer_id) {
                layer_ = content->layers[i];
                layer_index_ = i;
            }
        for (const ContentItemRef& ref : content->items)
            if (ref.layer_id == layer_id)
                refs_.append(ref);
    }
}

void RemoveLayerCommand::redo()
{
    items_.redo();
    if (ContentRecord* content = contents_.get_content_by_id(content_id_)) {
        content->items.removeIf([this](const ContentItemRef& ref) { return ref.layer_id == layer_.id; });
        content->layers.removeIf([this](const LayerRecord& layer) { return layer.id == layer_.id; });
        // A removed layer must not stay current: the first one left takes over, or none.
        if (contents_.current_layer_id == layer_.id)
            contents_.current_layer_id =
                content->layers.isEmpty() ? std::nullopt : std::optional(content->layers.first().id);
    }
    _show_current_content();
}

void RemoveLayerCommand::undo()
{
    if (ContentRecord* content = contents_.get_content_by_id(content_id_); content && !content->has_layer(layer_.id)) {
        // Clamped because the list may be shorter by now: index 3 with two layers left inserts at
        // 2.
        content->layers.insert(std::min(layer_index_, content->layers.size()), layer_);
        for (const ContentItemRef& ref : std::as_const(refs_))
            if (!content->item_ref(ref.item_id))
                content->items.append(ref);
    }
    items_.undo();
    _show_current_content();
}

void RemoveLayerCommand::_show_current_content() { contents_.switch_content(contents_.current_content_id); }
