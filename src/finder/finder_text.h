// The texts of the Finder's rows: what a stored text reads as in a result, the snippet around a
// match and the snippet with its matches marked.
#pragma once

#include <QString>

// Plain text of stored rich text or of plain text: tags, comments, scripts and style sheets become
// spaces, character references their characters, and runs of white space one space; trimmed, on
// one line.
QString _finder_plain_text(const QString& text);

// The text around the first case-insensitive occurrence of `term`: `before` characters in front,
// `after` behind, with "…" where the text was cut. Without an occurrence, the text's start; an
// empty text or term gives the text.
QString _finder_snippet(const QString& text, const QString& term, int before = 60, int after = 90);

// The text as HTML with every case-insensitive occurrence of `term` in bold italics. Matches are
// found in the text itself and each piece is escaped on its own, so a term holding "&" or "<", or
// the name of an entity, is marked where the reader sees it and never breaks the markup.
QString _finder_highlight_html(const QString& text, const QString& term);
