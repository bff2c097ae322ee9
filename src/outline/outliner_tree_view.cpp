#include "outline/outliner_tree_view.h"

#include "outline/outliner_delegate.h"
#include "outline/outliner_model.h"

#include <QCursor>
#include <QDrag>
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

void OutlinerTreeView::startDrag(Qt::DropActions)
{
    auto* outliner = qobject_cast<OutlinerModel*>(model());
    const QModelIndexList selected = selectedIndexes();
    if (!outliner || selected.isEmpty())
        return;
    const QModelIndex dragged = selected.first();
    QMimeData* data = outliner->mimeData({dragged});
    if (!data)
        return;
    outliner->dragged_type = outline_type_name(OutlinerModel::object_at(dragged));
    outliner->dragged_item = outliner->itemFromIndex(dragged);

    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(dragged);
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    exec_drag(*drag);
    _finish_drag();
}

void OutlinerTreeView::exec_drag(QDrag& drag) { drag.exec(Qt::MoveAction, Qt::MoveAction); }

void OutlinerTreeView::_finish_drag()
{
    if (auto* outliner = qobject_cast<OutlinerModel*>(model())) {
        outliner->dragged_type.clear();
        outliner->dragged_item = nullptr;
    }
}
