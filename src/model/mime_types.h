// Drag-and-drop format names of planner cards and work boxes; the payload is the object's id.
#pragma once

#include <QString>

inline const QString CARD_MIME = QStringLiteral("application/x-fernwright-card-id");
inline const QString WORKBOX_MIME = QStringLiteral("application/x-fernwright-workbox-id");
// An index card dragged inside its own grid; the payload is the card widget's identity in this
// process as decimal text, so it means nothing to another grid or program.
inline const QString CHILD_ITEM_WIDGET_MIME = QStringLiteral("application/x-childitemwidget-id");
