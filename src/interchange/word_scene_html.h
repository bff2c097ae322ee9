// Word paragraphs as the book editor's stored scene text: one paragraph per document paragraph,
// running prose indented with a leading tab, blank lines of the document kept as empty
// paragraphs, and bold, italic and underline kept.
#pragma once

#include "interchange/word_paragraphs.h"

// The paragraphs of `spans` as one document in the form Qt's rich-text writer gives, each span
// starting a block of its own; no paragraphs give the head and an empty body.
QString word_scene_html(const WordParagraphs& paragraphs, const QList<ParagraphSpan>& spans);
