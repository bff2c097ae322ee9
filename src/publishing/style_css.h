// The CSS pieces of a style's records, written as inline `style` attributes: declarations joined
// by ";" without blanks. Every value passes through StyleValues' checks first.
#pragma once

#include "publishing/style_values.h"

#include <QList>
#include <QString>
#include <QStringList>

inline const QString FALLBACK_FONT_FAMILY = QStringLiteral("Georgia");
inline const QStringList TEXT_ALIGNMENTS{"left", "center", "right", "justify"};
// The marker types of bulleted and numbered lists.
inline const QStringList BULLET_TYPES{"disc", "circle", "square", "none"};
inline const QStringList NUMBERING_TYPES{"decimal", "lower-alpha", "upper-alpha", "lower-roman", "upper-roman", "none"};
inline const QStringList BORDER_STYLES{"solid", "dashed", "dotted", "double", "groove",
                                       "ridge", "inset",  "outset", "none",   "hidden"};
inline const QStringList TEXT_TRANSFORMS{"uppercase", "lowercase", "capitalize"};

// The declarations that are not empty, joined by ";".
QString join_declarations(const QStringList& declarations);

// Family, size, colour, weight, style and decoration; then letter and word spacing (whole
// numbers other than 0) and a text transform other than "none". Reads the record's prefix
// (`label_` for image labels).
QString typography_css(const StyleValues& record);

// Background colour (unless transparent), the four paddings, the border (uniform or per side)
// and the corner radius.
QString box_css(const StyleValues& record);

// The top and bottom margins.
QString margins_css(const StyleValues& record);

// "width:auto" for a full-width record; else `width_value` percent (`missing_percent` when it is
// missing or 0, clamped to 1..100), centred.
QString width_css(const StyleValues& record, int missing_percent);

// "width:<p>%;margin-left:auto;margin-right:auto".
QString centred_width_css(double percent);

// A percentage that is missing or 0 becomes `missing_percent`; the result is clamped to 1..100.
double clamped_percent(std::optional<double> value, int missing_percent);

struct CssProperty {
    QString name;
    QString value;
};

// The styled box's own picture (`bg_image_b64`) and its fit (`bg_image_mode`: "tile-x" and
// "tile-y" repeat one way, "cover" and "contain" size it without repeating, anything else tiles),
// placed at the box's corner; none when it has no picture or its data is no Base64 text.
QList<CssProperty> box_background_properties(const StyleValues& box);

// One border declaration, "border:1px solid #ccc", or "" for a width of 0; `side` "top" etc.
// writes "border-top:".
QString border_css(const StyleValues& record, const QString& side = {});
