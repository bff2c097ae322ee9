// The structure an import finds in a Word document before it becomes a book: acts of chapters of
// scenes, each scene with its stored text; and the ways both detection modes fill it.
#pragma once

#include "interchange/word_paragraphs.h"

#include <functional>

// One line for the import log.
using ImportLog = std::function<void(const QString& line)>;

// The word counts between which long stretches of text are cut into scenes.
struct SceneLimits {
    int min_words = 800;
    int max_words = 2000;
};

struct StructureScene {
    QString title;
    int word_count = 0;
    QString html;  // the book editor's stored text
};

struct StructureChapter {
    QString title;
    QList<StructureScene> scenes;
};

struct StructureAct {
    QString title;
    QList<StructureChapter> chapters;
};

// The paragraphs of `span` as one scene.
StructureScene scene_of(const WordParagraphs& paragraphs, ParagraphSpan span, const QString& title);

// `span` cut at paragraph ends into scenes of at most the largest size, unless a scene would
// otherwise stay under the smallest; a short last part joins the scene before it. The whole span
// is one scene when it is no longer than the largest size; an empty span gives none.
QList<ParagraphSpan> split_by_word_count(const WordParagraphs& paragraphs, ParagraphSpan span, SceneLimits limits);
// The split as scenes named "Scene 1", "Scene 2", ...
QList<StructureScene> scenes_by_word_count(const WordParagraphs& paragraphs, ParagraphSpan span, SceneLimits limits);

// One act "Main Story" with one chapter "Chapter 1" holding every paragraph, cut by word count:
// the book of a document in which no structure was found.
QList<StructureAct> default_structure(const WordParagraphs& paragraphs, SceneLimits limits);

int words_of(const QList<StructureAct>& acts);
