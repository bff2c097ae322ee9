/*
 * Keeps a list of items and lays them out in a single pass, _do_layout(), which both
 * heightForWidth() and setGeometry() use, so the measured height agrees with the placing. The
 * layout owns an item from addItem() until takeAt() hands it to the caller; the destructor deletes
 * the rest.
 */
#include "planning/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() { qDeleteAll(items_); }

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index, nullptr); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return _do_layout(QRect(0, 0, width, 0), true); }

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    _do_layout(rect, false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::_do_layout(const QRect& rect, bool measure_only) const
{
    const QMargins margins = contentsMargins();
    const int left = rect.x() + margins.left();
    const int right = rect.x() + rect.width() - 1 - margins.right();
    const int spacing = horizontalSpacing();
    int x = left;
    int y = rect.y() + margins.top();
    int line_height = 0;
    for (QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        // The first item of a line stays even if it is too wide, as line_height is still 0 then.
        // In a width of 100 without margins, right is 99: with a spacing of 4, items of 40 by 20
        // go to x 0 and 44, the third wraps to y 24, and the height is 44.
        if (x + hint.width() > right && line_height > 0) {
            x = left;
            y += line_height + spacing;
            line_height = 0;
        }
        if (!measure_only)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing;
        line_height = std::max(line_height, hint.height());
    }
    return y + line_height + margins.bottom() - rect.y();
}
