// The mind map's records in the project: `bubbles_data` maps a model object's id to its entry
// ("x", "y", "hidden_children", "parent_scene_id"), and `bubbles_view_state` holds the view's
// "zoom", "center_x" and "center_y". Reading is lenient: a file written by hand or by another
// version never stops the map from opening.
#pragma once

#include "platform/json.h"

#include <QPointF>
#include <QSet>

#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>

// The stored centre of the node; none for a missing or empty entry, or an "x" or "y" that is
// not a number. A non-empty entry lacking one of them reads 0 for it.
std::optional<QPointF> read_bubble_position(const ordered_json& data, const QString& id);
// Sets "x" and "y" (creating the entry, keeping its other keys) and, for a card under a scene,
// "parent_scene_id". An empty id is ignored.
void write_bubble_position(ordered_json& data, const QString& id, QPointF position,
                           const std::optional<QString>& parent_scene_id = std::nullopt);
// Gives an existing entry that lacks it the scene its card stands under; other entries stay.
void stamp_parent_scene_id(ordered_json& data, const QString& card_id, const QString& scene_id);
// The scene a card's entry was stored under; none when the entry names none.
std::optional<QString> read_parent_scene_id(const ordered_json& data, const QString& card_id);
// Whether the entry is an object whose "hidden_children" is set.
bool read_bubble_hidden(const ordered_json& data, const QString& id);
// Sets "hidden_children" to true, or removes the key.
void write_bubble_hidden(ordered_json& data, const QString& id, bool hidden);
// The entries of a `bubbles_data` record by id, for a pass over many of them: the record itself
// finds an id by walking its entries in order, which over a whole map makes the pass quadratic.
// Holds where each entry stands: entries added or removed other than through it outdate it, so
// it lives for one pass.
class BubbleEntries {
public:
    // Makes `data` an object when it is not.
    explicit BubbleEntries(ordered_json& data);

    // The entry of `id` when it is an object; none otherwise.
    ordered_json* find(const QString& id) const;
    // The entry of `id`, made an empty object when it is missing or not an object.
    ordered_json& entry_for(const QString& id);

private:
    std::pair<const std::string, ordered_json>& _slot(std::size_t at) const
    {
        return *std::next(entries_.begin(), std::ptrdiff_t(at));
    }
    // The record's slot of `key`, when the index knows it.
    std::pair<const std::string, ordered_json>* _listed(const std::string& key) const;

    ordered_json::object_t& entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// An entry's own reading and writing, for entries found through BubbleEntries; none reads as empty.
std::optional<QPointF> bubble_entry_position(const ordered_json* entry);
std::optional<QString> bubble_entry_parent_scene_id(const ordered_json* entry);
bool bubble_entry_hidden(const ordered_json* entry);
void set_bubble_entry_position(ordered_json& entry, QPointF position,
                               const std::optional<QString>& parent_scene_id = std::nullopt);
// Gives the entry the scene its card stands under unless it names one already.
void stamp_bubble_entry_scene(ordered_json& entry, const QString& scene_id);

// Removes every entry whose key is not a live id.
void prune_bubble_entries(ordered_json& data, const QSet<QString>& live_ids);

class Project;
// Drops the entries of objects the project no longer holds: every book (the designer's template
// book too), act, chapter, scene and card of a scene stays.
void prune_orphan_positions(Project& project);

struct MindmapViewState {
    double zoom = 1.0;
    std::optional<QPointF> centre;  // none: centre on the first book
};
ordered_json view_state_record(double zoom, QPointF centre);
// None unless `record` is a non-empty object; a missing or non-positive zoom reads 1.0.
std::optional<MindmapViewState> read_view_state(const ordered_json& record);
