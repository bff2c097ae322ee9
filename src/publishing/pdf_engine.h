// The one seam every PDF made from HTML passes through: the preview and publish runs, the
// Designed Book's chapter and frame renders, the style previews and the treatment. It hides the
// paged-media renderer (a warm worker process), turns the studio's page-size tokens into CSS,
// and can keep only the first pages and put a cover in front.
#pragma once

#include "platform/renderer_worker.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The named extras of a render; name them at the call: {.max_pages = 3}.
struct PdfOptions {
    QByteArray cover_pdf_bytes;  // a PDF whose pages go in front, each at its own size; empty: none
    int max_pages = 0;           // keep only the first pages; 0 or less keeps every page
    // Folders of files made for this document alone (pictures it shows once however often it
    // names them), which it may use beside the studio's own folders.
    QStringList file_folders;
};

// The CSS page size of a page-size token: "A4", "A5", "A3", "Letter", "Legal", "Tabloid"
// (written "Ledger"), "6x9" or "mm:<width>x<height>"; anything else is A4. Text only: it never
// starts the renderer.
QString page_size_to_css(const QString& token);

// The token of a page of any size, "mm:<width>x<height>" with decimal numbers: mm:210.0x297.0.
QString millimetre_page_size_token(double width_mm, double height_mm);

// Renders the whole document. A non-empty `page_size` overrides the size of the document's own
// @page rule and keeps its margins; an empty one leaves the size to the document. The document may
// use the files of the studio's own folders and of `file_folders`, and nothing else.
// Throws RendererError when the renderer cannot be started or fails on the document.
RenderReply render_html_document(const QString& html, const QString& page_size = {},
                                 const QStringList& file_folders = {});

// A rendered PDF and the addresses its document named that the renderer refused to read (they
// are missing from the pages). Made from bytes alone for a render that refused nothing.
struct RenderedPdf {
    RenderedPdf(QByteArray pdf_bytes = {}, QStringList refused = {})
        : pdf(std::move(pdf_bytes)), refused_addresses(std::move(refused))
    {
    }

    QByteArray pdf;
    QStringList refused_addresses;
};

// HTML in, PDF out, optionally cut to its first pages and with a cover in front. Throws what
// the render throws; a cover that cannot be read or merged is left out, never an error.
RenderedPdf html_to_pdf(const QString& html, const QString& page_size = {}, const PdfOptions& options = {});
// The PDF alone.
QByteArray html_to_pdf_bytes(const QString& html, const QString& page_size = {}, const PdfOptions& options = {});

// Starts the renderer now, so that the first render does not wait for it. Never throws: a
// failure is logged, and the first render tries again.
void preload();

// The process-wide renderer, started on first use and stopped when the application ends.
RendererWorker& pdf_renderer();
