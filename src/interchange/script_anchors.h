// Where a script note sits. Final Draft counts a note's range in the whole script's text, one
// line per paragraph, while a scene's comments count in the scene's own laid-out text; a note
// crosses between the two by its phrase and the number of times that phrase occurs before it.
#pragma once

#include "interchange/screenplay_metrics.h"
#include "interchange/screenplay_para.h"
#include "platform/json.h"

#include <QList>
#include <QString>

#include <optional>

// One paragraph of the script body as notes count it, the scene it belongs to, and the paragraph
// of that scene it is laid out as (-1 when the scene does not show it, as a summary).
struct ScriptUnit {
    QString text;
    int scene = 0;
    int paragraph = -1;
};

// A stretch of the script text, end exclusive.
struct ScriptSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};

// The unit texts joined by line feeds.
QString script_text(const QList<ScriptUnit>& units);
// Per scene (0 to `scene_count` - 1), from the start of its first unit to the end of its last
// in the script text; no span for a scene without units.
QList<std::optional<ScriptSpan>> scene_spans(const QList<ScriptUnit>& units, int scene_count);

// How many occurrences of `phrase` in `text` begin before `position`, each search resuming one
// character after the previous hit.
int occurrences_before(const QString& text, const QString& phrase, qsizetype position);
// Where occurrence `k` (from 0) of `phrase` begins in `text`, searching as occurrences_before
// does; -1 when there are not that many.
qsizetype nth_occurrence(const QString& text, const QString& phrase, int k, Qt::CaseSensitivity cs);

// The plain text of the paragraphs laid out as stored screenplay text: the text a scene's
// comment offsets count in.
QString laid_out_text(const QList<Para>& paras, const ScreenplayMetrics& metrics);

// That text, knowing where each line of each paragraph lies in it, so that a place in a paragraph
// is found without searching the text before it.
class LaidOutLines {
public:
    LaidOutLines(const QList<Para>& paras, const ScreenplayMetrics& metrics);

    const QString& text() const { return text_; }
    // Line `line` of paragraph `paragraph` (both from 0) in the text; none when the layout has no
    // such line.
    std::optional<ScriptSpan> line(qsizetype paragraph, qsizetype line) const;
    // Where paragraph `paragraph` (from 0) lies in the text, all its lines; none when the layout has
    // no such paragraph.
    std::optional<ScriptSpan> paragraph(qsizetype paragraph) const;

private:
    QString text_;
    QList<QList<ScriptSpan>> lines_;  // per paragraph; none when the blocks are not the paragraphs
};

// A comment record on `phrase` in line `line` of paragraph `paragraph`: as written, else in any
// case, else on the first line of the text, so that a note whose words moved is still shown
// where its scene begins.
ordered_json line_comment(const LaidOutLines& laid_out, qsizetype paragraph, qsizetype line, const QString& phrase,
                          const QString& text, int theme);


// A comment record on the first line of a scene's laid-out text, where a note whose words the
// scene does not show is kept.
ordered_json first_line_comment(const QString& laid_out, const QString& text, int theme);

// A comment record with a new id on `length` characters of a scene's laid-out text from `start`.
ordered_json comment_record(const QString& laid_out, qsizetype start, qsizetype length, const QString& text, int theme);
