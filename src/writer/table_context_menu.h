// The "Table" sub-menu of the book editor's context menu: rows and columns added or removed at
// the clicked cell, each as one undo step.
#pragma once

#include <functional>

class QMenu;
class QTextCursor;

// Adds the sub-menu for the cell at `cursor`; nothing, and false, outside a table, in a styled
// box or on an invalid cell. `after_change` runs after each change (the scene editor's
// normaliser, so new cells take the book typography).
bool build_table_context_menu(QMenu& parent_menu, const QTextCursor& cursor,
                              const std::function<void()>& after_change = {});
