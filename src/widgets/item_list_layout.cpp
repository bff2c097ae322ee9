/*
 * Keeps the items in a plain list in the order they were added and leaves their placement to
 * _do_layout(), which subclasses supply.
 */
#include "widgets/item_list_layout.h"

ItemListLayout::ItemListLayout(QWidget* parent) : QLayout(parent) {}

// The layout owns its items, but deleting a widget's item does not delete the widget.
ItemListLayout::~ItemListLayout() { qDeleteAll(items_); }

void ItemListLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ItemListLayout::itemAt(int index) const { return items_.value(index, nullptr); }

QLayoutItem* ItemListLayout::takeAt(int index)
{
    // Checked here because QList::takeAt requires a valid index. The caller owns the item it gets
    // back.
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

void ItemListLayout::setGeometry(const QRect& rect)
{
    // The base call records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    _do_layout(rect, false);
}

QSize ItemListLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}
