// The writer's inline styled boxes at publishing time. Saved scene HTML keeps each as a table of
// three rows of one cell (model/styled_box_html.h); a box renderer turns its three texts into what
// the document prints: the fixed Quick Publish look, a style's box, or Word's indented blocks.
#pragma once

#include "model/style_lookup.h"

#include <QString>

#include <functional>

// Draws one box from its upper line, its message (lines joined by "\n") and its lower line.
using BoxRenderer = std::function<QString(const QString& upper, const QString& message, const QString& lower)>;

// The body with every inline styled box replaced by what `render` draws of it. A table that is
// not exactly a box (other attributes, other than three rows of one cell, a table inside it)
// stays as it is; a box whose drawing fails is logged and left out.
QString convert_styled_boxes(const QString& body, const BoxRenderer& render);

// Quick Publish's box: a rounded frame with the upper and lower lines on grey rows.
QString render_styled_box_plain(const QString& upper, const QString& message, const QString& lower);

// A box exactly like a Sources styled box of the style: its class is made from the three texts
// and the style's name, so the same box in the same style always gets the same one. The style's
// look is worked out here, once for every box the renderer draws.
BoxRenderer render_styled_box_with_style(const Style& style);

// When the HTML holds a table: every paragraph of nothing but white space, no-break spaces, line
// breaks and empty spans that stands right before a table is removed (the editor leaves one
// before every table it starts, and the renderer would print it as an empty line).
QString strip_phantom_paragraph_before_tables(const QString& html);
