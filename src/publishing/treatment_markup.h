// The writer's rich text as the treatment shows it: a card's text as one inline phrase, a Sources
// note's body reduced to its plain structure. Both are written afresh from a parsed tree, so
// whatever the stored HTML holds, the result is balanced, carries no attribute, and neither a
// script nor a style block reaches the document. Safe to call from any thread.
#pragma once

#include <QString>

// Plain text from the project as document text: escaped, both quote characters included.
QString escaped_text(const QString& text);
// The same with every line feed as a line break element.
QString escaped_lines(const QString& text);

// A card's text as one highlighted phrase: bold, italic and underline kept (strong and em become
// b and i), every other tag dropped with its text kept, line breaks and the bounds of blocks
// (paragraphs, divisions, lists and their items, headings, tables, rows and cells) as blanks, white
// space collapsed and trimmed.
QString card_inline_fragment(const QString& html);

// A note's body: the tags p, br, b, i, u, strong, em, ul, ol, li, h1 to h4 and blockquote without
// attributes; every other tag dropped with its text kept; runs of blanks and tabs collapsed;
// trimmed.
QString note_body_fragment(const QString& html);

// The text a reader sees of a fragment made above: its tags removed.
QString fragment_text(const QString& fragment);
