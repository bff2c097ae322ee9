// Scene: the unit of writing. Prose and screenplay text in four versions each, with a status
// per version, notes, index cards, stand-off comments and the sealed writing counters.
#pragma once

#include "model/card.h"
#include "model/scene_stats.h"
#include "model/version_slots.h"

#include <QList>

// Comment records per mode and version, each slot an array of comment records whose keys the
// comments feature owns; the model only carries them.
struct SceneComments {
    VersionSlots<ordered_json> book{ordered_json::array()};
    VersionSlots<ordered_json> screenplay{ordered_json::array()};

    ordered_json to_dict() const;
    // A value that is not an object gives empty comments; slots that are not arrays read empty.
    static SceneComments from_dict(const ordered_json& d);
};

struct Scene {
    QString name;
    QString id = new_uuid();
    QString summary;
    QString notes;  // rich-text HTML
    // The current version's book and screenplay HTML as last loaded into or stored from the editors.
    QString content;
    QString screenplay_content;
    QList<std::shared_ptr<Card>> cards;
    VersionSlots<QString> book_versions;
    VersionSlots<QString> screenplay_versions;
    VersionSlots<QString> version_statuses{QStringLiteral("Final")};
    int current_version = 1;
    bool publish = true;
    SceneComments comments;
    SceneStats version_stats;  // written only inside the sealed integrity payload
    bool collapsed = false;    // runtime only

    explicit Scene(QString name) : name(std::move(name)) {}

    // The status of the current version; "Final" when the current version is not a slot.
    QString current_version_status() const;

    ordered_json to_dict() const;
    static std::shared_ptr<Scene> from_dict(const ordered_json& d);
};
