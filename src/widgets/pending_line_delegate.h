// An item delegate whose line editors hold what is typed until Return or leaving the item: while
// words wait the project counts as unsaved, and a save or close enters them first, the editor
// staying open.
#pragma once

#include <QStyledItemDelegate>

class PendingEdits;

class PendingLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the editors made from now on register; until set they register nowhere.
    void set_pending_edits(PendingEdits& pending) { pending_ = &pending; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    PendingEdits* pending_ = nullptr;
};
