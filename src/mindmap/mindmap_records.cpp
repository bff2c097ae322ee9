#include "mindmap/mindmap_records.h"

#include "model/project.h"

namespace {

ordered_json& entry_for(ordered_json& data, const QString& id)
{
    if (!data.is_object())
        data = ordered_json::object();
    ordered_json& entry = data[id.toStdString()];
    if (!entry.is_object())
        entry = ordered_json::object();
    return entry;
}

const ordered_json* entry_of(const ordered_json& data, const QString& id)
{
    const ordered_json* entry = json_find(data, id.toStdString());
    return entry && entry->is_object() ? entry : nullptr;
}

}  // namespace

std::optional<QPointF> read_bubble_position(const ordered_json& data, const QString& id)
{
    const ordered_json* entry = entry_of(data, id);
    if (!entry || entry->empty())
        return std::nullopt;
    const ordered_json* x = json_find(*entry, "x");
    const ordered_json* y = json_find(*entry, "y");
    if ((x && !x->is_number()) || (y && !y->is_number()))
        return std::nullopt;
    return QPointF(x ? x->get<double>() : 0.0, y ? y->get<double>() : 0.0);
}

void write_bubble_position(ordered_json& data, const QString& id, QPointF position,
                           const std::optional<QString>& parent_scene_id)
{
    if (id.isEmpty())
        return;
    ordered_json& entry = entry_for(data, id);
    entry["x"] = position.x();
    entry["y"] = position.y();
    if (parent_scene_id)
        entry["parent_scene_id"] = *parent_scene_id;
}

void stamp_parent_scene_id(ordered_json& data, const QString& card_id, const QString& scene_id)
{
    ordered_json* entry =
        data.is_object() && data.contains(card_id.toStdString()) ? &data[card_id.toStdString()] : nullptr;
    if (entry && entry->is_object() && !entry->contains("parent_scene_id"))
        (*entry)["parent_scene_id"] = scene_id;
}

std::optional<QString> read_parent_scene_id(const ordered_json& data, const QString& card_id)
{
    const ordered_json* entry = entry_of(data, card_id);
    const ordered_json* scene_id = entry ? json_find(*entry, "parent_scene_id") : nullptr;
    if (!scene_id || !scene_id->is_string())
        return std::nullopt;
    return QString::fromStdString(scene_id->get<std::string>());
}

bool read_bubble_hidden(const ordered_json& data, const QString& id)
{
    const ordered_json* entry = entry_of(data, id);
    return entry && json_truthy(*entry, "hidden_children");
}

void write_bubble_hidden(ordered_json& data, const QString& id, bool hidden)
{
    if (id.isEmpty())
        return;
    ordered_json& entry = entry_for(data, id);
    if (hidden)
        entry["hidden_children"] = true;
    else
        entry.erase("hidden_children");
}

void prune_bubble_entries(ordered_json& data, const QSet<QString>& live_ids)
{
    if (!data.is_object())
        return;
    for (auto it = data.begin(); it != data.end();) {
        if (live_ids.contains(QString::fromStdString(it.key())))
            ++it;
        else
            it = data.erase(it);
    }
}

ordered_json view_state_record(double zoom, QPointF centre)
{
    return ordered_json{{"zoom", zoom > 0 ? zoom : 1.0}, {"center_x", centre.x()}, {"center_y", centre.y()}};
}

std::optional<MindmapViewState> read_view_state(const ordered_json& record)
{
    if (!record.is_object() || record.empty())
        return std::nullopt;
    MindmapViewState state;
    const double zoom = json_double(record, "zoom", 1.0);
    state.zoom = zoom > 0 ? zoom : 1.0;
    const ordered_json* x = json_find(record, "center_x");
    const ordered_json* y = json_find(record, "center_y");
    if (x && y && x->is_number() && y->is_number())
        state.centre = QPointF(x->get<double>(), y->get<double>());
    return state;
}

void prune_orphan_positions(Project& project)
{
    QSet<QString> live;
    for (const std::shared_ptr<Book>& book : std::as_const(project.books)) {
        live.insert(book->id);
        for (const std::shared_ptr<Act>& act : book->acts) {
            live.insert(act->id);
            for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
                live.insert(chapter->id);
                for (const std::shared_ptr<Scene>& scene : chapter->scenes) {
                    live.insert(scene->id);
                    for (const std::shared_ptr<Card>& card : scene->cards)
                        live.insert(card->id);
                }
            }
        }
    }
    prune_bubble_entries(project.bubbles_data, live);
}
