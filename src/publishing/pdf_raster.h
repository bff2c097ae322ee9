// Pictures of the pages of a finished PDF document, drawn by MuPDF.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <stdexcept>

// The document could not be opened or a page could not be drawn.
class PdfRasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every page in order, opaque RGB, at `dots_per_inch` (72 draws one pixel per point). Safe to
// call from any thread: each call works in a MuPDF context of its own.
QList<QImage> rasterise_pdf_pages(const QByteArray& pdf, double dots_per_inch);
