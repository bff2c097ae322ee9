// Emptying a layout of the board's rebuilt widgets, and holding one still while widgets join it.
#pragma once

class QLayout;

// Takes every item out of the layout and deletes its widget once the current event is over: the
// event that asked for the rebuild may have come from one of those widgets.
void clear_layout(QLayout& layout);

// Holds a layout still while widgets join it: showing a child lays out every layout above it
// again, which makes adding many rows to a shown board quadratic. The layout is laid out once when
// the hold ends, unless an outer hold still keeps it; none holds nothing.
class LayoutHold {
public:
    explicit LayoutHold(QLayout* layout);
    ~LayoutHold();
    LayoutHold(const LayoutHold&) = delete;
    LayoutHold& operator=(const LayoutHold&) = delete;

private:
    QLayout* layout_;
    bool was_enabled_ = false;
};
