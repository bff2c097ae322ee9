// The green icons of the tool bars that tint their own (the Timeline's, the mind map's and the
// Sources tab's): their colour at rest, under the pointer and checked. A dark bar takes a lighter
// set; each set reads at 3:1 on its bars and on their hover and checked backgrounds.
#pragma once

#include <QColor>

struct ToolIconTints {
    QColor normal;
    QColor hover;
    QColor checked;

    QColor in_state(bool is_checked, bool hovered) const { return is_checked ? checked : hovered ? hover : normal; }
};

const ToolIconTints& tool_icon_tints(bool dark_bar);
// The set whose icons read on a bar of this colour.
const ToolIconTints& tool_icon_tints_on(const QColor& bar);
