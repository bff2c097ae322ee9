/*
 * Turns a style's list record into a ListLook, filling gaps from defaults and bounding the numbers
 * that need it. Marker size and colour are settled before the icon, which is drawn from both.
 */
#include "publishing/list_look.h"

#include "publishing/list_icons.h"
#include "publishing/style_css.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString DEFAULT_MARKER_COLOUR = QStringLiteral("#444");
// An icon of no size is drawn at the size of a small marker.
constexpr int ICON_SIZE_FOR_NONE = 18;

}  // namespace

ListLook list_look(const QString& tag, const StyleValues& record, int max_columns)
{
    const bool bulleted = tag == QLatin1String("ul");
    ListLook look;
    look.type = bulleted ? record.keyword("list_style_type", BULLET_TYPES, QStringLiteral("disc"))
                         : record.keyword("list_style_type", NUMBERING_TYPES, QStringLiteral("decimal"));
    look.indent = record.number("indent", 24);
    look.marker_gap = record.number("marker_gap", 8);
    look.marker_size = record.number("marker_size").value_or(record.number("font_size", 14));
    look.marker_colour = record.colour("marker_color").value_or(record.colour("color", DEFAULT_MARKER_COLOUR));
    const QString icon = bulleted ? record.text("marker_icon") : QString();
    if (!icon.isEmpty()) {
        // Clamping first keeps the rounded number within int. A marker size of 14.5 draws at 15,
        // while -3 and 0.4 both become 0 and so take the size for none.
        const long icon_size = std::lround(std::clamp(look.marker_size, 0.0, 1000.0));
        look.icon_address =
            list_icon_data_uri(icon, look.marker_colour, icon_size == 0 ? ICON_SIZE_FOR_NONE : int(icon_size));
    }
    // Fractions are cut, so 2.9 columns become 2. The clamp needs `max_columns` to be at least 1.
    look.columns = int(std::clamp(record.number("columns", 1), 1.0, double(max_columns)));
    look.item_spacing = std::max(0.0, record.number("item_spacing", 6));
    // The marker is never squeezed out of the indent.
    look.padding_left = std::max(look.indent, look.marker_size + 4) + std::max(0.0, record.number("padding_left", 0));
    return look;
}
