// The preview of a style: a sample page that shows every element a style dresses (headings,
// paragraphs, an image, a table, both lists and a styled box), as HTML for the PDF engine.
#pragma once

#include "model/style_lookup.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <optional>

// A page in whole millimetres, as the Styles Editor and the Publisher set it.
struct PageSizeMm {
    int width = 210;
    int height = 297;
    bool operator==(const PageSizeMm&) const = default;
};
struct PageMarginsMm {
    int top = 20;
    int right = 25;
    int bottom = 20;
    int left = 25;
    bool operator==(const PageMarginsMm&) const = default;
};

// Page margins and size in millimetres; no value takes 20 mm top and bottom, 25 mm left and
// right, and a sheet of 210 by 297 mm.
struct PreviewPage {
    std::optional<QMarginsF> margins_mm;
    std::optional<QSizeF> size_mm;

    static PreviewPage of(const PageMarginsMm& margins, const PageSizeMm& size)
    {
        return {QMarginsF(margins.left, margins.top, margins.right, margins.bottom), QSizeF(size.width, size.height)};
    }
};

// The preview document: the style's @font-face rules, an @page rule of the page's size, margins
// and the style's page colour, and the sample blocks. `image_address` is the sample picture.
QString render_html(const Style& style, const QString& image_address, const PreviewPage& page = {});
