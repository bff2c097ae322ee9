// The book editor's tables as the writer works them: the "Table" sub-menu of the context menu,
// whose rows and columns are added or removed at the clicked cell, each as one undo step, and
// Tab and Shift+Tab from cell to cell.
#pragma once

#include <functional>

class QKeyEvent;
class QMenu;
class QTextCursor;
class QTextEdit;

// Adds the sub-menu for the cell at `cursor`; nothing, and false, outside a table, in a styled
// box or on an invalid cell. `after_change` runs after each change (the scene editor's
// normaliser, so new cells take the book typography).
bool build_table_context_menu(QMenu& parent_menu, const QTextCursor& cursor,
                              const std::function<void()>& after_change = {});

// Tab in a table cell moves the caret to the end of the next cell's text, adding a row when it
// is in the last cell (one undo step, then `after_row_added`); Shift+Tab moves to the previous
// cell and stays in the first. True when the key was taken: never outside a table, in a styled
// box or with other modifiers.
bool move_between_table_cells(QTextEdit& editor, const QKeyEvent& event,
                              const std::function<void()>& after_row_added = {});
