/*
 * Holds categories as top-level rows with their items one level below, each row found by the key
 * in its data. A drop goes from dropEvent, which turns the mouse position into a target and a
 * place, to drop_rows, which asks _allows before it touches anything. The rows are moved here
 * rather than by Qt's own drop handling, and rows_dropped is sent once they are in place.
 */
#include "atlas/atlas_tree.h"

#include "model/atlas_record.h"

#include <QDropEvent>

AtlasTree::AtlasTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderLabel(tr("Atlas"));
    setIndentation(35);
    setIconSize(QSize(ICON_SIDE, ICON_SIDE));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

QString AtlasTree::key_of(const QTreeWidgetItem* row) { return row ? row->data(0, KEY_ROLE).toString() : QString(); }

QTreeWidgetItem* AtlasTree::category_row(const QString& singular) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (key_of(topLevelItem(i)) == singular)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* AtlasTree::find_item_by_tag(const QString& tag) const
{
    // Keys are compared exactly, and if a tag stands in two categories the first in tree order is
    // returned.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = topLevelItem(i);
        for (int j = 0; j < category->childCount(); ++j)
            if (key_of(category->child(j)) == tag)
                return category->child(j);
    }
    return nullptr;
}

bool AtlasTree::_allows(const QList<QTreeWidgetItem*>& rows, const QTreeWidgetItem* target, DropPlace where) const
{
    // A target among the moved rows would be taken out with them, leaving no index to insert at.
    // The target is null when the drop is over empty space.
    if (rows.isEmpty() || !target || rows.contains(target))
        return false;
    QTreeWidgetItem* parent = rows.first()->parent();
    if (std::ranges::any_of(rows, [parent](const QTreeWidgetItem* row) { return row->parent() != parent; }))
        return false;
    // Dropped onto a row, a row would become its child: the tree is two levels deep.
    if (where == DropPlace::Onto)
        return false;
    // No parent means categories are being moved. The uncategorised row itself stays put, and no
    // category can be placed next to it.
    if (!parent) {
        const auto uncategorised = [](const QTreeWidgetItem* row) { return key_of(row) == UNCATEGORISED_TAGS; };
        return is_category_row(target) && !uncategorised(target) && std::ranges::none_of(rows, uncategorised);
    }
    if (is_category_row(target))
        return false;
    // Uncategorised tags may join another category's items, but items of other categories cannot
    // move in among the uncategorised ones.
    return target->parent() == parent || key_of(parent) == UNCATEGORISED_TAGS;
}

bool AtlasTree::drop_rows(const QList<QTreeWidgetItem*>& rows, QTreeWidgetItem* target, DropPlace where)
{
    if (!_allows(rows, target, where))
        return false;
    QTreeWidgetItem* into = target->parent();
    const auto index_of = [this, into](QTreeWidgetItem* row) {
        return into ? into->indexOfChild(row) : indexOfTopLevelItem(row);
    };
    // Every row is taken out before the target's index is read, since removals can shift it.
    // Moving A and B below D in A B C D leaves C D with D at 1, so A goes in at 2 and B at 3.
    // Taken rows lose their selection and expansion in the view, so both are set again after the
    // insert.
    QList<QTreeWidgetItem*> moved;
    for (QTreeWidgetItem* row : rows) {
        QTreeWidgetItem* from = row->parent();
        moved.append(from ? from->takeChild(from->indexOfChild(row)) : takeTopLevelItem(indexOfTopLevelItem(row)));
    }
    int at = index_of(target) + (where == DropPlace::Below ? 1 : 0);
    for (QTreeWidgetItem* row : std::as_const(moved)) {
        if (into)
            into->insertChild(at++, row);
        else
            insertTopLevelItem(at++, row);
        row->setSelected(true);
    }
    // Open where there is something to show; an empty category stays closed so it keeps its arrow.
    if (into)
        into->setExpanded(true);
    else
        for (QTreeWidgetItem* row : std::as_const(moved))
            row->setExpanded(row->childCount() > 0);
    emit rows_dropped(into);
    return true;
}

void AtlasTree::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QList<QTreeWidgetItem*> rows = selectedItems();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const DropIndicatorPosition indicator = dropIndicatorPosition();
    // On a row and over empty space both become Onto, which _allows refuses.
    const DropPlace where = indicator == AboveItem   ? DropPlace::Above
                            : indicator == BelowItem ? DropPlace::Below
                                                     : DropPlace::Onto;
    if (!drop_rows(rows, target, where)) {
        event->ignore();
        return;
    }
    // The rows are in place already: the drag must not remove them as moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

#include "moc_atlas_tree.cpp"
