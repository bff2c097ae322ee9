// The light and dark style sheets of the standard widgets, built from a palette of colour roles.
// A role is a plain key ("input.background") or a detail of a broader role written
// "role>detail" ("primary>list.selectionBackground"); callers override roles key by key.
#pragma once

#include <QMap>
#include <QString>

// The generator's own colours of "dark" or "light" (any other name reads as "light"), with every
// role the generated sheet uses. Values are "#RRGGBB" or "#RRGGBBAA" (alpha last).
QMap<QString, QString> base_palette(const QString& theme);

// A palette value as a style sheet colour: "#RRGGBBAA" becomes "rgba(r, g, b, a)"; six digits
// stay as they are; anything else (a colour name) is passed through.
QString qss_color(const QString& value);

// The sheet for `theme` ("dark" or "light") with the base palette overridden by `custom_colors`.
// Keys the generator does not know are ignored. Text colours laid on coloured surfaces are worked
// out from the final palette, so overriding a surface never leaves its text unreadable.
QString generate_style_sheet(const QString& theme, const QMap<QString, QString>& custom_colors);
