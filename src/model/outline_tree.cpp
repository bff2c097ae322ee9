/*
 * Supplies the immediate row handling for trees that do not defer work, and a row lookup by object
 * identity.
 */
#include "model/outline_tree.h"

#include <QStandardItem>

void OutlineTree::insert_item_tree(QStandardItem& parent, int row, const OutlineObject& object)
{
    parent.insertRow(row, make_item_tree(object));
}

// Insertion here is immediate, so nothing is ever pending.
bool OutlineTree::drop_pending_rows(const OutlineObject&) { return false; }

void OutlineTree::remove_item_tree(QStandardItem& parent, int row) { parent.removeRow(row); }

int outline_child_row(const QStandardItem& item, const OutlineObject& object)
{
    // Rows without an item are skipped.
    for (int row = 0; row < item.rowCount(); ++row)
        if (const QStandardItem* child = item.child(row);
            child && same_object(child->data(Qt::UserRole).value<OutlineObject>(), object))
            return row;
    return -1;
}
