#include "outline/outliner_tree_view.h"

#include "outline/outliner_delegate.h"
#include "outline/outliner_model.h"

#include <QHeaderView>

OutlinerTreeView::OutlinerTreeView(QWidget* parent) : QTreeView(parent)
{
    setItemDelegate(new OutlinerDelegate(this));
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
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

void OutlinerTreeView::startDrag(Qt::DropActions supported_actions)
{
    if (auto* outliner = qobject_cast<OutlinerModel*>(model())) {
        const QModelIndexList selected = selectedIndexes();
        if (!selected.isEmpty()) {
            outliner->dragged_type = outline_type_name(OutlinerModel::object_at(selected.first()));
            outliner->dragged_item = outliner->itemFromIndex(selected.first());
        }
    }
    QTreeView::startDrag(supported_actions);
}
