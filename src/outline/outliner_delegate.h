// Paints the outliner's rows: at least 30 pixels high, with the scene numbers in the indent
// gutter in numbers mode, and an inline editor in the view's font.
#pragma once

#include <QStyledItemDelegate>

class OutlinerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
