#include "outline/outliner_tree_view.h"

#include <QHeaderView>

OutlinerTreeView::OutlinerTreeView(QWidget* parent) : QTreeView(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    header()->setStretchLastSection(true);
}

void OutlinerTreeView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    // A header has sections only once it has a model.
    if (model && model->columnCount() > 0)
        header()->setSectionResizeMode(0, QHeaderView::Stretch);
}
