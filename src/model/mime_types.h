// Drag-and-drop format names of planner cards and work boxes; the payload is the object's id.
#pragma once

#include <QString>

inline const QString CARD_MIME = QStringLiteral("application/x-fernwright-card-id");
inline const QString WORKBOX_MIME = QStringLiteral("application/x-fernwright-workbox-id");
