// Drag-and-drop format names of the planner's scenes, chapters, cards and work boxes. Every
// payload is UTF-8 text: the object's id, or for several cards their ids joined by ",".
#pragma once

#include <QString>

inline const QString CARD_MIME = QStringLiteral("application/x-fernwright-card-id");
inline const QString WORKBOX_MIME = QStringLiteral("application/x-fernwright-workbox-id");
// An index card dragged inside its own grid; the payload is the card widget's identity in this
// process as decimal text, so it means nothing to another grid or program.
inline const QString CHILD_ITEM_WIDGET_MIME = QStringLiteral("application/x-childitemwidget-id");
inline const QString SCENE_MIME = QStringLiteral("application/x-torvel-scene-id");
inline const QString CHAPTER_MIME = QStringLiteral("application/x-torvel-chapter-id");
inline const QString MULTI_CARD_MIME = QStringLiteral("application/x-torvel-multi-card-ids");
