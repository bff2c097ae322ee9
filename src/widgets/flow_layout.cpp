/*
 * Separates the wrapping arithmetic from the layout that uses it. FlowLayout collects the size
 * hints of its non-empty items and runs the same pass for measuring and for placing, so the height
 * it reports matches what it later lays out.
 */
#include "widgets/flow_layout.h"

int flow_placement(const QList<QSize>& sizes, const QRect& rect, const QMargins& margins, int spacing, int line_spacing,
                   const std::function<void(int index, const QRect& geometry)>& place)
{
    const int left = rect.x() + margins.left();
    const int right = rect.x() + rect.width() - 1 - margins.right();
    int x = left;
    int y = rect.y() + margins.top();
    int line_height = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i];
        // The line_height test keeps an item wider than the rectangle on the line it starts
        // instead of wrapping again. With width 70, no margins and both spacings 5, two 40 x 20
        // items wrap: the second would end at 85, so it goes to y = 25 and the height is 45.
        if (x + size.width() > right && line_height > 0) {
            x = left;
            y += line_height + line_spacing;
            line_height = 0;
        }
        if (place)
            place(i, QRect(QPoint(x, y), size));
        x += size.width() + spacing;
        line_height = std::max(line_height, size.height());
    }
    return y + line_height + margins.bottom() - rect.y();
}

FlowLayout::FlowLayout(QWidget* parent, int margin, int horizontal_spacing, int vertical_spacing)
    : ItemListLayout(parent)
{
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(horizontal_spacing);
    set_vertical_spacing(vertical_spacing);
}

int FlowLayout::_do_layout(const QRect& rect, bool measure_only) const
{
    QList<QLayoutItem*> shown;
    QList<QSize> hints;
    for (QLayoutItem* item : items())
        if (!item->isEmpty()) {
            // shown and hints grow together, so the index passed to the placing callback finds the
            // item its size came from.
            shown.append(item);
            hints.append(item->sizeHint());
        }
    if (measure_only)
        return flow_placement(hints, rect, contentsMargins(), horizontalSpacing(), verticalSpacing());
    return flow_placement(hints, rect, contentsMargins(), horizontalSpacing(), verticalSpacing(),
                          [&shown](int index, const QRect& geometry) { shown[index]->setGeometry(geometry); });
}
