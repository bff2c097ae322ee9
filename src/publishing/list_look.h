// How a style's list record draws a bulleted or numbered list: marker type, indents, marker size,
// colour and icon, columns and item spacing, read once for the preview and the published rules.
#pragma once

#include "publishing/style_values.h"

#include <QString>

struct ListLook {
    QString type;  // the list-style-type: "disc", "decimal", "none" and so on
    double indent = 24;
    double marker_gap = 8;
    double marker_size = 14;
    QString marker_colour;
    QString icon_address;  // the recoloured icon as a data address; "" for the built-in marker
    int columns = 1;
    double item_spacing = 6;
    // The list's left padding: the indent, never less than the marker needs, plus the record's
    // own left padding.
    double padding_left = 24;

    bool has_icon() const { return !icon_address.isEmpty(); }
};

// The look of a "ul" or "ol" record. Missing values: marker size from the font size (else 14),
// marker colour from the text colour (else "#444"); an icon (bulleted lists only) that yields no
// picture falls back to the built-in marker. Columns are clamped to 1..`max_columns`.
ListLook list_look(const QString& tag, const StyleValues& record, int max_columns);
