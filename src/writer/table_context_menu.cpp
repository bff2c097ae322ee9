/*
 * Builds the Table sub-menu for the cell under a cursor, and moves the caret between cells on Tab
 * and Shift+Tab. Both entry points first ask table_cell_at() for the table and cell, and return
 * false without changing anything when it finds none. The menu's actions keep the row and column
 * read while the menu was built and apply them later inside an edit block; the key handler edits
 * at once and sets the caret last.
 */
#include "writer/table_context_menu.h"

#include "writer/inline_styled_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <optional>

namespace {

QString table_menu_text(const char* text) { return QCoreApplication::translate("TableContextMenu", text); }

// The writer's own table under the cursor and its cell there; a styled box is a table only in form.
struct TableCell {
    QTextTable* table = nullptr;
    QTextTableCell cell;
};

std::optional<TableCell> table_cell_at(const QTextCursor& cursor)
{
    QTextTable* table = cursor.currentTable();
    if (!table || is_styled_box(table))
        return std::nullopt;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return std::nullopt;
    return TableCell{table, cell};
}

}  // namespace

bool build_table_context_menu(QMenu& parent_menu, const QTextCursor& cursor, const std::function<void()>& after_change)
{
    const std::optional<TableCell> at = table_cell_at(cursor);
    if (!at)
        return false;
    QTextTable* table = at->table;
    const int row = at->cell.row();
    const int column = at->cell.column();
    // Entries run after the menu closes; the table may be gone by then.
    const QPointer<QTextTable> target(table);
    // A table is a child object of its document, so a live `target` also means that this pointer
    // still holds.
    QTextDocument* document = cursor.document();
    const auto add = [&](QMenu& menu, const char* text, std::function<void(QTextTable&)> change) {
        return menu.addAction(table_menu_text(text), &menu, [target, document, change, after_change] {
            if (!target)
                return;
            // Edit blocks act on the document, not on one cursor, so what `change` does through
            // the table still undoes as one step.
            QTextCursor edit(document);
            edit.beginEditBlock();
            change(*target);
            edit.endEditBlock();
            if (after_change)
                after_change();
        });
    };
    QMenu* menu = parent_menu.addMenu(table_menu_text("Table"));
    // Insertion goes before the given index: from row 2, above inserts at 2 and below at 3.
    add(*menu, "Add Row Above", [row](QTextTable& t) { t.insertRows(row, 1); });
    add(*menu, "Add Row Below", [row](QTextTable& t) { t.insertRows(row + 1, 1); });
    add(*menu, "Add Column Left", [column](QTextTable& t) { t.insertColumns(column, 1); });
    add(*menu, "Add Column Right", [column](QTextTable& t) { t.insertColumns(column + 1, 1); });
    menu->addSeparator();
    // Removing the only row would remove the whole table, so the entry is disabled then; the same
    // goes for columns.
    add(*menu, "Delete Row", [row](QTextTable& t) { t.removeRows(row, 1); })->setEnabled(table->rows() > 1);
    add(*menu, "Delete Column", [column](QTextTable& t) {
        t.removeColumns(column, 1);
    })->setEnabled(table->columns() > 1);
    return true;
}

bool move_between_table_cells(QTextEdit& editor, const QKeyEvent& event, const std::function<void()>& after_row_added)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool forward = event.key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
    // Qt reports Shift+Tab as Key_Backtab, normally with Shift still set, so Shift is ignored
    // here.
    const bool back = event.key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (!forward && !back)
        return false;
    const std::optional<TableCell> at = table_cell_at(editor.textCursor());
    if (!at)
        return false;
    // With 4 columns, Tab in cell (1, 2) gives index 1 * 4 + 2 + 1 = 7, which is cell (1, 3); if
    // the cell spans two columns it gives 8, which is cell (2, 0).
    QTextTable* table = at->table;
    const QTextTableCell& cell = at->cell;
    // Cells in reading order; a merged cell counts once, at its first position.
    int index = cell.row() * table->columns() + cell.column() + (forward ? cell.columnSpan() : -1);
    if (index < 0)
        return true;
    // In a table of 3 by 4, the last cell leads to index 12, which becomes cell (3, 0) of the new
    // row.
    const bool new_row = index >= table->rows() * table->columns();
    if (new_row) {
        QTextCursor edit(editor.document());
        edit.beginEditBlock();
        table->appendRows(1);
        edit.endEditBlock();
    }
    // A cursor follows the document through whatever the tidying after a new row changes.
    const QTextCursor target = table->cellAt(index / table->columns(), index % table->columns()).lastCursorPosition();
    if (new_row && after_row_added)
        after_row_added();
    editor.setTextCursor(target);
    return true;
}
