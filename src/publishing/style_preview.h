// The preview of a style: a sample page that shows every element a style dresses (headings,
// paragraphs, an image, a table, both lists and a styled box), as HTML for the PDF engine.
#pragma once

#include "model/style_lookup.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <optional>

// Page margins and size in millimetres; no value takes 20 mm top and bottom, 25 mm left and
// right, and a sheet of 210 by 297 mm.
struct PreviewPage {
    std::optional<QMarginsF> margins_mm;
    std::optional<QSizeF> size_mm;
};

// The preview document: the style's @font-face rules, an @page rule of the page's size, margins
// and the style's page colour, and the sample blocks. `image_address` is the sample picture.
QString render_html(const Style& style, const QString& image_address, const PreviewPage& page = {});
