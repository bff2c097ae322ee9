// Page edits of finished PDF documents: counting and keeping the first pages, putting pages in
// front, moving what the pages show, and composing pages of several documents.
// Every function reads its input afresh and returns new bytes; malformed input throws.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

int pdf_page_count(const QByteArray& pdf);

// The document cut to its first `count` pages; the same bytes when `count` is 0 or less or
// the document has no more pages than that.
QByteArray pdf_first_pages(const QByteArray& pdf, int count);

// Every page of `front` followed by every page of `body`, each keeping its own page size. The
// body's outline, links and document information stay as they were.
QByteArray pdf_with_front_pages(const QByteArray& front, const QByteArray& body);

// Every page's drawing moved right by `dx_points` (left when negative) on a page of its own size.
QByteArray pdf_pages_moved_horizontally(const QByteArray& pdf, double dx_points);

// A document put together page by page from other PDF files: every page starts as the first page
// of one file, and pages of further files are drawn over it. Each file is read once however often
// its pages are used, and must not change until the document is written.
class PdfPageComposer {
public:
    PdfPageComposer();
    ~PdfPageComposer();
    PdfPageComposer(const PdfPageComposer&) = delete;
    PdfPageComposer& operator=(const PdfPageComposer&) = delete;

    // Appends the first page of the PDF file at `path`, at its own size. Throws when the file
    // cannot be read or has no page.
    void append_page(const QString& path);
    // Draws page `page` (from 1) of the PDF file at `path` over the last appended page, its
    // top-left corner `x_mm` right of and `y_mm` below that page's top-left corner, scaled
    // uniformly to `width_mm` when that is above 0, else at its own size. False when the file has
    // no such page; throws when it cannot be read or no page was appended.
    bool stamp_last_page(const QString& path, int page, double x_mm, double y_mm, double width_mm = 0);
    int page_count() const;
    // Writes the document whole to `path`. Throws when it cannot be written.
    void write(const QString& path);

private:
    struct Sources;
    std::unique_ptr<Sources> sources_;
};
