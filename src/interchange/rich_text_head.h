// The head that Qt's rich-text writer gives a document, so that stored scene text looks the same
// whoever wrote it: the document type, the qrichtext marker, Qt's four style rules and the
// body's font.
#pragma once

#include <QString>

// Everything up to and including the body's start tag, on the lines Qt writes it.
QString rich_text_head(const QString& font_family, int font_point_size);
