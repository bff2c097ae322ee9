// A layout that places its items left to right at their size hints and wraps to a new line when
// the next item would pass the right edge; its height follows its width.
#pragma once

#include "widgets/item_list_layout.h"

#include <functional>

// The wrapping pass of the flow layout over item sizes, for a layout's items or for items not
// built yet: places each item (unless `place` is empty) and returns the height used.
int flow_placement(const QList<QSize>& sizes, const QRect& rect, const QMargins& margins, int spacing,
                   const std::function<void(int index, const QRect& geometry)>& place = {});

class FlowLayout : public ItemListLayout {
public:
    using ItemListLayout::ItemListLayout;

protected:
    int _do_layout(const QRect& rect, bool measure_only) const override;
};
