// Emptying a layout of the board's rebuilt widgets.
#pragma once

class QLayout;

// Takes every item out of the layout and deletes its widget once the current event is over: the
// event that asked for the rebuild may have come from one of those widgets.
void clear_layout(QLayout& layout);
