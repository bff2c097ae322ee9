#include "widgets/flow_layout.h"

int flow_placement(const QList<QSize>& sizes, const QRect& rect, const QMargins& margins, int spacing,
                   const std::function<void(int index, const QRect& geometry)>& place)
{
    const int left = rect.x() + margins.left();
    const int right = rect.x() + rect.width() - 1 - margins.right();
    int x = left;
    int y = rect.y() + margins.top();
    int line_height = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i];
        if (x + size.width() > right && line_height > 0) {
            x = left;
            y += line_height + spacing;
            line_height = 0;
        }
        if (place)
            place(i, QRect(QPoint(x, y), size));
        x += size.width() + spacing;
        line_height = std::max(line_height, size.height());
    }
    return y + line_height + margins.bottom() - rect.y();
}

int FlowLayout::_do_layout(const QRect& rect, bool measure_only) const
{
    QList<QSize> hints;
    hints.reserve(items().size());
    for (const QLayoutItem* item : items())
        hints.append(item->sizeHint());
    if (measure_only)
        return flow_placement(hints, rect, contentsMargins(), horizontalSpacing());
    return flow_placement(hints, rect, contentsMargins(), horizontalSpacing(),
                          [this](int index, const QRect& geometry) { items()[index]->setGeometry(geometry); });
}
