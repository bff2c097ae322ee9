// The mind map's records in the project: `bubbles_data` maps a model object's id to its entry
// ("x", "y", "hidden_children", "parent_scene_id"), and `bubbles_view_state` holds the view's
// "zoom", "center_x" and "center_y". Reading is lenient: a file written by hand or by another
// version never stops the map from opening.
#pragma once

#include "platform/json.h"

#include <QPointF>
#include <QSet>

#include <optional>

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
