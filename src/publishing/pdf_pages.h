// Page edits of finished PDF documents: counting and keeping the first pages, and putting pages
// in front.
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
