// The compass sections in display order and the names shown for them, in the user's level
// labels: shared by the panel's headers and the Compass Editor's rows.
#pragma once

#include "platform/json.h"

#include <QString>

#include <functional>

struct CompassSectionChoice {
    QString key;
    QString stored_label;
    bool visible = true;
};

// The project's sections in their stored order with "sources" moved behind the others.
QList<CompassSectionChoice> ordered_compass_sections(const ordered_json& compass_settings);
// {"sections": [...]} in the given order with "sources" last.
ordered_json compass_settings_record(const QList<CompassSectionChoice>& sections);

// "Chapter Summary", "Scene Cards", "Status & Version", ... with the user's level labels; a key
// outside the ten shows its stored label, else the key.
QString compass_section_label(const CompassSectionChoice& section,
                              const std::function<QString(const QString&)>& structure_label);
