// The preview of a style as one picture: every page of the rendered sample stacked top to bottom,
// and the pictures shown when there is none to show.
#pragma once

#include "publishing/style_preview.h"

#include <QColor>
#include <QPixmap>

#include <functional>

// The preview rendered through the PDF engine and rasterised at the primary screen's pixel ratio
// (1 to 4), pages centred one under the other with grey gaps of 12 logical pixels. Throws when
// the render fails; callers show preview_error_pixmap instead. GUI thread only, as every picture
// here.
QPixmap render_preview_pixmap(const Style& style, const QString& image_address, const PreviewPage& page = {});

// The same picture from a preview document already built, drawn at `pixel_ratio` through
// `render` (html_to_pdf_bytes with no page-size token when empty). It touches no widget or screen,
// so it may run on a pool thread. Throws what the render throws.
QImage render_preview_image(const QString& html, double pixel_ratio,
                            const std::function<QByteArray(const QString& html)>& render = {});

// "Preview render failed:", an empty line and the error, on a pale red card of 600 by 400 pixels.
QPixmap preview_error_pixmap(const QString& error);

// A stand-in picture: the colour crossed by faint white diagonal lines 12 pixels apart.
QPixmap make_placeholder(const QColor& colour, int width = 220, int height = 140);

// "data:image/png;base64," followed by the picture as PNG in Base64.
QString pixmap_to_data_uri(const QPixmap& picture);
