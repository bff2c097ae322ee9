// The outliner's tree view: rows move by internal drag and drop; the model learns what is dragged.
#pragma once

#include <QTreeView>

class OutlinerDelegate;
class PendingEdits;
class QDrag;

class OutlinerTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit OutlinerTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // A row's name typed and not yet entered is entered before a save or close.
    void set_pending_edits(PendingEdits& pending);

protected:
    // The view runs the drag itself. Qt's own drag removes the selected rows after a move that
    // landed here, but by then the outliner model has moved the real row, and the moved row is
    // the selected one; so nothing is removed after the drag.
    void startDrag(Qt::DropActions supported_actions) override;
    // The platform's drag loop; drops arrive through dropEvent while it runs.
    virtual void exec_drag(QDrag& drag);

private:
    // The model forgets the dragged row: a drop has cleared it already, a cancelled drag has not.
    void _finish_drag();

    OutlinerDelegate* delegate_;
};
