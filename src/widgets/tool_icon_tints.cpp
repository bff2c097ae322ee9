/*
 * Holds the icon colours for light and dark bars and picks a set by flag or by the bar's colour.
 */
#include "widgets/tool_icon_tints.h"

#include "platform/qss_generator.h"

namespace {

const ToolIconTints LIGHT_BAR{QColor(0x37, 0x6c, 0x3f), QColor(0x45, 0x88, 0x4f), QColor(0x8a, 0x62, 0x22)};
const ToolIconTints DARK_BAR{QColor(0x7f, 0xc5, 0x8a), QColor(0xa6, 0xdc, 0xae), QColor(0xe0, 0xb0, 0x60)};

}  // namespace

const ToolIconTints& tool_icon_tints(bool dark_bar) { return dark_bar ? DARK_BAR : LIGHT_BAR; }

const ToolIconTints& tool_icon_tints_on(const QColor& bar)
{
    // The light set is taken when readable_ink returns its resting green unchanged.
    return tool_icon_tints(readable_ink(LIGHT_BAR.normal, {bar}, READABLE_MARK_CONTRAST) != LIGHT_BAR.normal);
}
