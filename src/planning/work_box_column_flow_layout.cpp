/*
 * Sets columns side by side and starts a new row when the next one does not fit. columns() groups
 * the items by the stacking property, and _do_layout walks those groups both to measure the height
 * and to place the widgets.
 */
#include "planning/work_box_column_flow_layout.h"

#include <QWidget>

bool is_stacked_with_previous(const QWidget* widget)
{
    return widget && widget->property(STACK_WITH_PREVIOUS_PROPERTY).toBool();
}

QList<QList<QLayoutItem*>> WorkBoxColumnFlowLayout::columns() const
{
    QList<QList<QLayoutItem*>> columns;
    for (QLayoutItem* item : items()) {
        if (columns.isEmpty() || !is_stacked_with_previous(item->widget()))
            columns.append(QList<QLayoutItem*>());
        columns.last().append(item);
    }
    return columns;
}

int WorkBoxColumnFlowLayout::_do_layout(const QRect& rect, bool measure_only) const
{
    const int spacing = horizontalSpacing();
    const int right = rect.x() + rect.width() - 1;
    int x = rect.x();
    int y = rect.y();
    int row_height = 0;
    for (const QList<QLayoutItem*>& column : columns()) {
        int column_width = 0;
        // Starts one spacing below zero because each item adds a spacing: heights 40 and 60 with
        // spacing 5 give -5 + 45 + 65 = 105.
        int column_height = -spacing;
        for (const QLayoutItem* item : column) {
            const QSize hint = item->sizeHint();
            column_width = std::max(column_width, hint.width());
            column_height += hint.height() + spacing;
        }
        // The first column of a row stays even when it is too wide, since wrapping it would only
        // push it down.
        if (x + column_width > right && row_height > 0) {
            x = rect.x();
            y += row_height + spacing;
            row_height = 0;
        }
        if (!measure_only) {
            int item_y = y;
            for (QLayoutItem* item : column) {
                const int height = item->sizeHint().height();
                item->setGeometry(QRect(x, item_y, column_width, height));
                item_y += height + spacing;
            }
        }
        x += column_width + spacing;
        row_height = std::max(row_height, column_height);
    }
    return y + row_height - rect.y();
}
