// The CSS a published document gives inserts and the writer's own content from a style's
// records: the typography and box of a block record, the layout of a picture's figure, and the
// classes that confine an insert's rules to it. Declarations are written "name: value" and joined
// by "; "; every value passes StyleValues' checks first, so a shared or hand-edited style cannot
// put anything but a checked value into the CSS.
#pragma once

#include "publishing/style_values.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// "property: value".
QString css_declaration(const QString& property, const QString& value);
// The non-empty declarations (or groups of them) joined by "; ".
QString css_declarations_text(const QStringList& declarations);
// "selector { declarations }".
QString css_rule(const QString& selector, const QStringList& declarations);

// Family (its "Torvel " name of a book family as the family's key) in quotes with ", serif",
// size in whole px, colour, then bold, italic and underline when set, letter and word spacing
// (whole numbers other than 0) and a text transform other than "none". Each only when the record
// has it: nothing is written as "normal", so a heading keeps the renderer's own heading weight.
QString _font_css(const StyleValues& record);

// Paddings other than 0, the margins present, the border (uniform or per side, each only when
// wider than 0), a background other than "transparent", the alignment and a whole line-height
// percentage when set, a corner radius other than 0, and for a record whose `full_width` is
// false its `width_value` percent (50 when missing or 0, clamped to 1..100).
QString _box_css(const StyleValues& record);

// "<property>: <width>px <style> <colour>" from the keys `key_prefix` + "width", "style" and
// "color" (style "solid" and colour "#cccccc" when missing); "" for a width of 0.
QString border_declaration(const StyleValues& record, const std::string& key_prefix, const QString& property);

// "background: <colour>" from the record's `key` (or `fallback` when it has none); "" for none or
// "transparent".
QString background_declaration(const StyleValues& record, std::string_view key, const QString& fallback = {});

// A table's cell border: "border: <width>px solid <colour>" of `cell_border_width` (1 when
// missing) and `cell_border_color` ("#cccccc"); "" for a width of 0.
QString cell_border_declaration(const StyleValues& table);

// The class of a drawn insert: `prefix` ("insert-image-" and so on) and the first 10 lower-case
// hexadecimal digits of the MD5 of `scope_key` in UTF-8. The same source in the same style always
// gets the same class, and any other source or style another one.
QString insert_scope_class(const QString& prefix, const QString& scope_key);

// Where a picture stands, from a style's `image` record.
struct ImageLayout {
    double width_percent = 40;  // of the content width, 1..100
    QString align;              // "left", "right" or "center"
    double margin_top = 6;
    double margin_bottom = 6;
    double margin_side = 12;  // between a floating picture and the text beside it
    double radius = 0;

    // Left or right of the text, which wraps round it; a full-width picture never floats.
    bool floats() const;
    // The figure's width, float or block margins: a floating figure keeps its gap towards the
    // text, a block figure clears earlier floats and stands left, centred or right.
    QString figure_css() const;
};

// Missing or unknown values take the defaults above; the alignment is read in any case.
ImageLayout image_layout(const StyleValues& image);
