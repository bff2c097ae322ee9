// RTF of the kind a Scrivener 3 package holds, written from the export's blocks: cp1252 headers,
// Unicode as "\uN?" words, paragraphs, headings, numbered and bulleted items, tables and pictures.
#pragma once

#include "interchange/scriv_blocks.h"

namespace scriv {

// RTF font sizes in half-points.
inline constexpr int BODY_HALF_POINTS = 24;
inline constexpr int HEADING1_HALF_POINTS = 31;
inline constexpr int HEADING2_HALF_POINTS = 28;
inline constexpr int TABLE_WIDTH_TWIPS = 9000;

// Text escaped for an RTF body: control characters of RTF escaped, tabs and line breaks as their
// words, anything beyond printable ASCII as "\uN?" (two of them beyond the basic plane).
QString rtf_escape(const QString& text);
// The body of `blocks`, each piece ending with a line feed; no block gives "\pard\par".
QString blocks_to_rtf_body(const Blocks& blocks, int first_line_indent_twips = 0);
// The document header up to the body: character set, font and colour tables, body font size.
QString rtf_header();
// A whole RTF document of `blocks`.
QString rtf_document(const Blocks& blocks, int first_line_indent_twips = 0);

}  // namespace scriv
