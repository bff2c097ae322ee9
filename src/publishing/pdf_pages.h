// Page edits of finished PDF documents: counting and keeping the first pages, putting pages in
// front, and moving what the pages show.
// Every function reads its input afresh and returns new bytes; malformed input throws.
#pragma once

#include <QByteArray>

int pdf_page_count(const QByteArray& pdf);

// The document cut to its first `count` pages; the same bytes when `count` is 0 or less or
// the document has no more pages than that.
QByteArray pdf_first_pages(const QByteArray& pdf, int count);

// Every page of `front` followed by every page of `body`, each keeping its own page size. The
// body's outline, links and document information stay as they were.
QByteArray pdf_with_front_pages(const QByteArray& front, const QByteArray& body);

// Every page's drawing moved right by `dx_points` (left when negative) on a page of its own size.
QByteArray pdf_pages_moved_horizontally(const QByteArray& pdf, double dx_points);
