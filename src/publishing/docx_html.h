// Publishing HTML into Word paragraphs: a reader that walks the tags and text of a scene's
// prepared body once and turns paragraphs, headings, quotations and lists into Word paragraphs
// in the export's typography. Bold, italic and underline come from their tags only; every other
// look is the export's, so the document reads as one book.
#pragma once

#include "platform/docx_writer.h"
#include "publishing/docx_typography.h"

// Appends the paragraphs of `html` to `document`. Text outside any block becomes a paragraph of
// its own; the contents of style and script elements are never text.
void _append_html_to_docx(DocxDocument& document, const QString& html, const DocxTypography& typography);
