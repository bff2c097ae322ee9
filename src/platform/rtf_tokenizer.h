// The RTF reader's tokenizer: RTF text to paragraphs, headings by font size, list items by their
// hanging indent, and tables, with bold, italic and underline. Groups that hold no body text
// (font and colour tables, pictures, footnotes, field instructions, headers) are read past; what
// text they held is counted, so a caller can say what was left out. A field keeps the text it
// shows; "\'hh" bytes read in the document's ANSI code page.
#pragma once

#include "platform/rtf_blocks.h"

#include <QMap>
#include <QStringView>

// Half-points at which a paragraph reads as a heading.
inline constexpr int RTF_HEADING1_HALF_POINTS = 30;
inline constexpr int RTF_HEADING2_HALF_POINTS = 27;
// Groups nested deeper than this share the formatting of the deepest one kept; their text stays.
inline constexpr int RTF_MAX_SAVED_GROUPS = 256;

struct RtfParse {
    QList<RtfBlock> blocks;
    // Characters of text in groups that were read past, by the control word that starts the group,
    // for the groups that hold a document's words (footnotes, headers and footers, shapes).
    QMap<QString, qsizetype> skipped_text;
    int unclosed_groups = 0;  // a file cut short ends inside groups
    int groups_past_depth = 0;
};

// The character of a byte of the format's 8-bit text, read as Windows-1252.
QChar cp1252_character(uchar byte);

// Reads any text as RTF; never throws but for memory.
RtfParse parse_rtf(QStringView rtf);
