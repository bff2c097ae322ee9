// Pictures of the pages of a finished PDF document, drawn by MuPDF, and the MuPDF context every
// reader of rendered PDFs works in.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>
#include <stdexcept>

struct fz_context;
struct pdf_document;

// The document could not be opened or a page could not be drawn.
class PdfRasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A PDF opened once for drawing any of its pages. It works in the MuPDF context of the thread
// that made it (each thread has its own, sharing one font and resource store), so it is used on
// that thread only; any number of threads may each hold their own at once.
class PdfPageRaster {
public:
    // Throws PdfRasterError when the bytes are no PDF MuPDF can open.
    explicit PdfPageRaster(const QByteArray& pdf);
    ~PdfPageRaster();
    PdfPageRaster(const PdfPageRaster&) = delete;
    PdfPageRaster& operator=(const PdfPageRaster&) = delete;

    int page_count() const;
    // The page at `index` (from 0), opaque RGB, at `dots_per_inch` (72 draws one pixel per point).
    QImage page(int index, double dots_per_inch) const;

private:
    class Document;
    std::unique_ptr<Document> document_;
};

// The calling thread's MuPDF context: each thread has its own, all sharing one store of fonts and
// decoded resources. Throws PdfRasterError when none can be made.
fz_context* mupdf_thread_context();

// The PDF in `pdf`, opened in `ctx` and read in place: the bytes must outlive the document.
// Throws PdfRasterError when MuPDF cannot open it.
pdf_document* open_pdf_in_place(fz_context* ctx, const QByteArray& pdf);

// Pages drawn for the screen: this many dots per inch at a pixel ratio of 1, so that a page shows
// at its print size on a standard screen.
inline constexpr double SCREEN_DOTS_PER_INCH = 96.0;
// The primary screen's device pixel ratio within 1 to 4, which pages for the screen are drawn at;
// 1 without a screen.
double _preview_dpr();

// Every page in order, as PdfPageRaster draws them.
QList<QImage> rasterise_pdf_pages(const QByteArray& pdf, double dots_per_inch);
