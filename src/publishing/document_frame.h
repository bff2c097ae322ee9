// What every Publisher document shares: the html element with one style element in its head,
// the page size and margins, and text placed into the document.
#pragma once

#include "publishing/publisher_settings.h"

#include <QString>
#include <QStringList>

// An empty block that ends the page, after a table of contents.
inline const QString PAGE_BREAK_AFTER = QStringLiteral("<div style=\"page-break-after: always;\"></div>");

// `<html>` with a UTF-8 head holding the style sheet, and a body holding the fragments in order.
// Headings keep with what follows them unless the style sheet says otherwise.
QString html_document(const QString& style_sheet, const QStringList& fragments);

// The CSS size of the chosen paper ("6in 9in" for the trade size).
QString page_size_css(const PageSetup& page);
// "<top>mm <right>mm <bottom>mm <left>mm"; with `mirrored` the left and right margins trade
// places, as on the left-hand page of a spread.
QString page_margins_css(const PageSetup& page, bool mirrored = false);

// A Publisher alignment choice in CSS: "Justified" is "justify", the others lower case.
QString css_text_align(const QString& choice);

// A name or line typed by the writer as element text: tabs expanded, "&", "<" and ">" escaped.
QString document_text(const QString& text);

// The non-blank lines of a multi-line setting, trimmed.
QStringList non_blank_lines(const QString& text);
