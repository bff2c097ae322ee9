// Word paragraphs as the book editor's stored scene text: one paragraph per document paragraph,
// running prose indented with a leading tab, blank lines of the document kept as empty
// paragraphs, and bold, italic and underline kept. The paragraphs' footnotes and endnotes become
// comments on the words their marks follow.
#pragma once

#include "model/word_paragraphs.h"
#include "platform/json.h"

struct WordSceneText {
    QString html;
    QList<ordered_json> comments;  // comment records (id, start, end, anchor_text, text, theme)
};

// The paragraphs of `spans` as one document in the form Qt's rich-text writer gives, each span
// starting a block of its own; no paragraphs give the head and an empty body.
WordSceneText word_scene_text(const WordParagraphs& paragraphs, const QList<ParagraphSpan>& spans);
