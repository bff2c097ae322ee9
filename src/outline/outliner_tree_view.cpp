/*
 * Shows the outline as a tree whose one selected row can be dragged to a new place, with expand
 * arrows painted by a style of its own. A drag runs wholly inside startDrag: it notes the row's
 * type and item on the model, enters the drag loop through exec_drag, and clears both notes when
 * the loop returns. The notes live on the model, so code that handles a drop during the loop can
 * read them there. Editing goes through the delegate, which is also handed the pending edits.
 */
#include "outline/outliner_tree_view.h"

#include "outline/outliner_delegate.h"
#include "outline/outliner_model.h"

#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The platform style draws a tree's expand arrows at about two thirds of the text colour, which
// a light theme's grey text on white leaves too faint to read; these are drawn in the text colour.
class SolidBranchArrows : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The style is asked for every kind of primitive, and for branch cells of rows without
        // children too; those all keep the base look.
        if (element != PE_IndicatorBranch || !(option->state & State_Children)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPointF centre = QRectF(option->rect).center();
        const double half = ARROW_SIZE / 2.0;
        QPolygonF arrow;
        if (option->state & State_Open) {
            arrow << QPointF(-half, -half / 2) << QPointF(half, -half / 2) << QPointF(0, half / 2);
        } else {
            // Half is 4.5, so a closed arrow runs from x = -2.25 to a tip at 2.25; a right-to-left
            // layout flips the sign and the tip points left.
            const double tip = option->direction == Qt::RightToLeft ? -half / 2 : half / 2;
            arrow << QPointF(-tip, -half) << QPointF(-tip, half) << QPointF(tip, 0);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option->palette.color(QPalette::Text));
        painter->drawPolygon(arrow.translated(centre));
        painter->restore();
    }

private:
    static constexpr double ARROW_SIZE = 9;
};

}  // namespace

OutlinerTreeView::OutlinerTreeView(QWidget* parent) : QTreeView(parent), delegate_(new OutlinerDelegate(this))
{
    // setStyle does not take ownership, so the view is made the parent and deletes the style with
    // itself.
    auto* arrows = new SolidBranchArrows;
    arrows->setParent(this);
    setStyle(arrows);
    setItemDelegate(delegate_);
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

void OutlinerTreeView::set_pending_edits(PendingEdits& pending) { delegate_->set_pending_edits(pending); }

void OutlinerTreeView::startDrag(Qt::DropActions)
{
    auto* outliner = qobject_cast<OutlinerModel*>(model());
    const QModelIndexList selected = selectedIndexes();
    if (!outliner || selected.isEmpty())
        return;
    const QModelIndex dragged = selected.first();
    QMimeData* data = outliner->mimeData({dragged});
    // Leaving here is still free of cleanup, since the model has not yet been told of a drag.
    if (!data)
        return;
    // Both notes must be set before exec_drag, which returns only after the drop or the cancel.
    outliner->dragged_type = outline_type_name(OutlinerModel::object_at(dragged));
    outliner->dragged_item = outliner->itemFromIndex(dragged);

    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(dragged);
    drag->setPixmap(viewport()->grab(row));
    // The pointer's place within the row: a row at (0, 40) grabbed at (30, 48) gives (30, 8), so
    // the picture does not jump under the pointer.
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

#include "moc_outliner_tree_view.cpp"
