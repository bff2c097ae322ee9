// Paints the outliner's rows: at least 30 pixels high, their text and level icon in an ink that
// reads on the row's colour (a status, the paratext, the selection), with the scene numbers in the
// indent gutter in numbers mode, and an inline editor in the view's font whose name a save enters
// first.
#pragma once

#include "widgets/pending_line_delegate.h"

class OutlinerDelegate : public PendingLineDelegate {
    Q_OBJECT
public:
    using PendingLineDelegate::PendingLineDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
