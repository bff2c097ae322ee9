// The structure an import finds in a Word document before it becomes a book: acts of chapters of
// scenes, each scene with its stored text; and the ways both detection modes fill it.
#pragma once

#include "interchange/import_log.h"
#include "model/word_paragraphs.h"
#include "platform/json.h"

// The word counts between which long stretches of text are cut into scenes.
struct SceneLimits {
    int min_words = 800;
    int max_words = 2000;
};

struct StructureScene {
    QString title;
    int word_count = 0;
    QString html;                  // the book editor's stored text
    QList<ordered_json> comments;  // the notes of its paragraphs, as comment records on that text
    QList<ParagraphSpan> spans;    // the paragraphs it holds, in order
};

struct StructureChapter {
    QString title;
    QList<StructureScene> scenes;
};

struct StructureAct {
    QString title;
    QList<StructureChapter> chapters;
    QString summary;             // plain text: what stands between the act's heading and its first chapter
    ParagraphSpan summary_span;  // the paragraphs of the summary
};

// What a detection found: the acts, and the words of text it could place in no scene or summary
// (headings and dividers, which become names, are not counted).
struct WordStructure {
    QList<StructureAct> acts;
    int words_left_out = 0;
    QStringList texts_left_out;  // the paragraphs those words are in, in order
};

// The paragraphs of `span` as one scene.
StructureScene scene_of(const WordParagraphs& paragraphs, ParagraphSpan span, const QString& title);
// Puts the paragraphs of `span` at the start of `scene`, as a block of their own.
void prepend_to_scene(const WordParagraphs& paragraphs, ParagraphSpan span, StructureScene& scene);
// Puts the paragraphs of `span` at the start of the first scene of the first chapter, which
// `acts` must have; they are that chapter's first scene when it has none.
void open_first_chapter_with(const WordParagraphs& paragraphs, ParagraphSpan span, QList<StructureAct>& acts);
// An act named `title` whose summary is the plain text of the paragraphs of `span`, one a line.
StructureAct act_with_summary(const WordParagraphs& paragraphs, const QString& title, ParagraphSpan span);

// `span` cut at paragraph ends into scenes of at most the largest size, unless a scene would
// otherwise stay under the smallest; a short last part joins the scene before it. The whole span
// is one scene when it is no longer than the largest size; an empty span gives none.
QList<ParagraphSpan> split_by_word_count(const WordParagraphs& paragraphs, ParagraphSpan span, SceneLimits limits);
// The split as scenes named "Scene 1", "Scene 2", ...
QList<StructureScene> scenes_by_word_count(const WordParagraphs& paragraphs, ParagraphSpan span, SceneLimits limits);

// One act "Main Story" with one chapter "Chapter 1" holding every paragraph, cut by word count:
// the book of a document in which no structure was found.
QList<StructureAct> default_structure(const WordParagraphs& paragraphs, SceneLimits limits);

// The words of all scenes.
int words_of(const QList<StructureAct>& acts);

// `acts` with the words of the paragraphs that are in no scene, in no act summary and not among
// `titles` (the headings or dividers that named the parts).
WordStructure with_words_left_out(const WordParagraphs& paragraphs, QList<StructureAct> acts,
                                  const QList<qsizetype>& titles);
