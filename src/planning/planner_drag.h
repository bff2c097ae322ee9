// The planner's drag payloads: building them for cards, scenes and chapters, and reading them
// back at every drop site, so all sites agree on what a drag holds.
#pragma once

#include <QStringList>

#include <optional>

class QDropEvent;
class QMimeData;
class QMouseEvent;
class QPoint;

// Whether a mouse move starts a drag: the left button is held since a press at `press_pos`, and
// the pointer has gone the platform's start-drag distance from it.
bool is_drag_start(const QMouseEvent& event, const std::optional<QPoint>& press_pos);

// A card drop site takes a drag that holds a card id or any plain text.
bool accepts_card_drag(const QMimeData& mime);
// Accepts a card drag entering, moving over or dropped on a card drop site, and ignores any
// other, which then goes on to the parent; tells which.
bool take_card_drag(QDropEvent& event);
// Accepts the drop when it did something, else ignores it.
void settle_drop(QDropEvent& event, bool done);
// The dragged card's id: the card format when present and valid UTF-8, else the plain text.
QString dragged_card_id(const QMimeData& mime);
// The ids of a drag of several cards; none when the drag holds one card only.
std::optional<QStringList> _extract_multi_card_ids(const QMimeData& mime);
// The id carried under `format` (a scene or chapter drag); empty when absent or not valid UTF-8.
QString dragged_id(const QMimeData& mime, const QString& format);

// A card drag: the card's id in the card format and as plain text, and with `multi_ids` (in
// project order) the ids of every dragged card as well.
QMimeData* card_drag_data(const QString& card_id, const QStringList& multi_ids = {});
// A scene or chapter drag: the id under `format`.
QMimeData* id_drag_data(const QString& format, const QString& id);
