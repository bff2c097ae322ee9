// Where a node goes when the project stores no place for it. Kept to one function so a smarter
// layout can take its place without touching the tab.
#pragma once

#include <QPointF>
#include <QString>

#include <optional>

// Books stand in a row; every other node in a column to the right of its parent, one step down
// per sibling. `parent_centre` is none for a book.
QPointF simple_initial_position(const std::optional<QPointF>& parent_centre, const QString& level, int sibling_index);
