// The work area's layout: boxes in columns, a box marked as stacked going under the one before it,
// and columns wrapping into rows like words. Its height follows its width. The margins only widen
// its minimum size; the boxes bring their own padding.
#pragma once

#include "widgets/item_list_layout.h"

// The widget property that puts a box under the previous one in the same column.
inline constexpr char STACK_WITH_PREVIOUS_PROPERTY[] = "_stack_with_previous";

class WorkBoxColumnFlowLayout : public ItemListLayout {
public:
    using ItemListLayout::ItemListLayout;

    // The items grouped into columns, in order: a new column starts at every item that is not
    // stacked, and at the first item whatever it says.
    QList<QList<QLayoutItem*>> columns() const;

protected:
    int _do_layout(const QRect& rect, bool measure_only) const override;
};

// Whether the widget asks to go under the previous box of its column.
bool is_stacked_with_previous(const QWidget* widget);
