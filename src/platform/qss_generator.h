// The light and dark style sheets of the standard widgets, built from a palette of colour roles.
// A role is a plain key ("input.background") or a detail of a broader role written
// "role>detail" ("primary>list.selectionBackground"); callers override roles key by key.
#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

// The least contrast with what lies behind at which text reads, and icons and other marks show.
inline constexpr double READABLE_TEXT_CONTRAST = 4.5;
inline constexpr double READABLE_MARK_CONTRAST = 3.0;

// The contrast of two opaque colours, from 1 (the same) to 21 (black and white).
double contrast_ratio(const QColor& a, const QColor& b);

// The opaque colour a translucent `top` shows as, laid over the opaque `below`.
QColor laid_over(const QColor& top, const QColor& below);

// The colour to draw text (or, with READABLE_MARK_CONTRAST, a mark) in over every one of the opaque
// `surfaces`: `preferred` when it reaches `least` on each, a translucent colour judged as laid over
// it; otherwise whichever of the program's dark and light inks reads better on them.
QColor readable_ink(const QColor& preferred, const QList<QColor>& surfaces, double least = READABLE_TEXT_CONTRAST);

// A label with this property set true shows secondary text (a hint, a count, a state) in the
// theme's muted colour, which still reads on the window.
inline constexpr char HINT_PROPERTY[] = "hint";

// `ink` faded toward the opaque `base` as far as it still reads at `least` there: the faintest text
// that reads, for what should look weaker than the text beside it (placeholders). An ink that
// reads no better than `least` stays as it is.
QColor faded_ink(const QColor& ink, const QColor& base, double least = READABLE_TEXT_CONTRAST);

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
