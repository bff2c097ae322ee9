// A layout that places its items left to right at their size hints and wraps to a new line when
// the next item would pass the right edge; hidden widgets take no place; its height follows its
// width.
#pragma once

#include "widgets/item_list_layout.h"

#include <functional>

// The wrapping pass of the flow layout over item sizes, for a layout's items or for items not
// built yet: places each item (unless `place` is empty) with `spacing` between items and
// `line_spacing` between lines, and returns the height used.
int flow_placement(const QList<QSize>& sizes, const QRect& rect, const QMargins& margins, int spacing, int line_spacing,
                   const std::function<void(int index, const QRect& geometry)>& place = {});

class FlowLayout : public ItemListLayout {
public:
    using ItemListLayout::ItemListLayout;
    // The same margin on every side, and the gaps between items on a line and between lines.
    FlowLayout(QWidget* parent, int margin, int horizontal_spacing, int vertical_spacing);

protected:
    int _do_layout(const QRect& rect, bool measure_only) const override;
};
