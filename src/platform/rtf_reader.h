// RTF to the HTML the book editor takes from a paste: paragraphs, headings 1 and 2, bulleted and
// numbered lists, tables, and bold, italic and underline; fonts, colours, sizes, alignment,
// pictures, footnotes and comments are left out, and a field (a link) keeps only the text it
// shows. Written for the RTF of many programs (word processors, text editors, writing tools with
// their own inline markup), so it reads liberally and never refuses a document.
#pragma once

#include <QByteArrayView>
#include <QString>

// The text of an RTF file's bytes: UTF-8 when they are valid UTF-8, else Windows-1252, byte for
// byte, as the format's 8-bit text is.
QString rtf_text_from_bytes(QByteArrayView bytes);

// Does the text begin like RTF (after white space or a byte-order mark)?
bool looks_like_rtf(const QString& text);

// Never throws; empty input gives one empty paragraph. Text it cannot show (footnotes, headers)
// is counted in the log.
QString rtf_to_html(const QString& rtf);

// The writing tool's own markup inside RTF (inline footnotes and annotations, image links,
// style-range markers), removed before the RTF is read.
QString strip_writing_tool_markup(QString rtf);
