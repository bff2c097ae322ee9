// The Scrivener UUIDs given to the project's objects. A project keeps the map of its last export
// so that exporting it again gives every book, scene, card and Sources item the UUID it had.
#pragma once

#include "platform/json.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace scriv {

class IdMap {
public:
    // The map stored in `publisher_settings`; anything that is not a map of texts counts as empty.
    static IdMap from_publisher_settings(const ordered_json& publisher_settings);

    // The UUID for the object with `object_id`: the stored one when it is a canonical UUID not yet
    // given in this export, else a new one. An object without an id gets a new UUID each time.
    QString uuid_for(const QString& object_id);
    // The map of this export: every object id given a UUID, in the order given.
    ordered_json to_json() const;

private:
    QHash<QString, QString> stored_;
    QList<std::pair<QString, QString>> given_;  // in the order given
    QSet<QString> used_;
};

// Replaces the map kept in `publisher_settings` by `map` (an IdMap's to_json).
void store_id_map(ordered_json& publisher_settings, ordered_json map);

// Whether `text` is a UUID in its canonical 36-character form (hexadecimal digits in either case).
bool is_canonical_uuid(const QString& text);

}  // namespace scriv
