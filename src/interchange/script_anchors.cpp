/*
 * Converts between places in the whole script's text and places in one scene's laid-out text, and
 * builds the JSON comment records that hold such places. script_text and scene_spans count the
 * same way, so a span can be used to cut a scene out of the joined text. A phrase is carried
 * across by counting its occurrences with occurrences_before and finding the same one again with
 * nth_occurrence. LaidOutLines lays a scene out once and keeps the position of its lines, which
 * line_comment then searches for the phrase.
 */
#include "interchange/script_anchors.h"

#include "interchange/screenplay_html.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QUuid>

QString script_text(const QList<ScriptUnit>& units)
{
    QString text;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += units[i].text;
    }
    return text;
}

QList<std::optional<ScriptSpan>> scene_spans(const QList<ScriptUnit>& units, int scene_count)
{
    QList<std::optional<ScriptSpan>> spans(std::max(scene_count, 0));
    qsizetype position = 0;
    for (const ScriptUnit& unit : units) {
        const qsizetype end = position + unit.text.size();
        if (unit.scene >= 0 && unit.scene < spans.size()) {
            std::optional<ScriptSpan>& span = spans[unit.scene];
            // The scene's first unit opens the span and later ones just move its end, so units of
            // another scene lying in between fall inside it too.
            if (!span)
                span = ScriptSpan{position, end};
            span->end = end;
        }
        // The extra character is the line feed that script_text puts between units: "AB" and "CD"
        // lie at 0 to 2 and 3 to 5. The two functions must change together.
        position = end + 1;
    }
    return spans;
}

// Overlapping hits count: "aa" in "aaaa" before position 3 is found at 0, 1 and 2, giving 3.
int occurrences_before(const QString& text, const QString& phrase, qsizetype position)
{
    if (phrase.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype hit = text.indexOf(phrase); hit >= 0 && hit < position; hit = text.indexOf(phrase, hit + 1))
        ++count;
    return count;
}

qsizetype nth_occurrence(const QString& text, const QString& phrase, int k, Qt::CaseSensitivity cs)
{
    if (phrase.isEmpty() || k < 0)
        return -1;
    qsizetype hit = text.indexOf(phrase, 0, cs);
    // A k of 0 keeps the first hit. The step of one character must match occurrences_before, or a
    // count taken there would lead to a different hit here.
    for (int seen = 0; hit >= 0 && seen < k; ++seen)
        hit = text.indexOf(phrase, hit + 1, cs);
    return hit;
}

QString laid_out_text(const QList<Para>& paras, const ScreenplayMetrics& metrics)
{
    QTextDocument document;
    document.setHtml(paras_to_screenplay_html(paras, metrics));
    return document.toPlainText();
}

ordered_json first_line_comment(const QString& laid_out, const QString& text, int theme)
{
    const qsizetype line_end = laid_out.indexOf(QLatin1Char('\n'));
    return comment_record(laid_out, 0, line_end < 0 ? laid_out.size() : line_end, text, theme);
}

LaidOutLines::LaidOutLines(const QList<Para>& paras, const ScreenplayMetrics& metrics)
{
    QTextDocument document;
    document.setHtml(paras_to_screenplay_html(paras, metrics));
    text_ = document.toPlainText();
    // A paragraph separator in a paragraph's text lays it out as two blocks, after which no block
    // tells which paragraph it shows.
    if (document.blockCount() != paras.size())
        return;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<ScriptSpan> lines;
        // Block positions serve as offsets into text_ because the plain text holds one character
        // for each block or line separator, which is also why the loop below skips one after each
        // line.
        qsizetype start = block.position();
        for (const QStringView shown : QStringView(block.text()).split(QChar::LineSeparator)) {
            lines.append({start, start + shown.size()});
            start += shown.size() + 1;
        }
        lines_.append(lines);
    }
}

// When the blocks did not match the paragraphs, lines_ is empty, so this finds nothing and
// line_comment falls back to the first line.
std::optional<ScriptSpan> LaidOutLines::line(qsizetype paragraph, qsizetype line) const
{
    if (paragraph < 0 || paragraph >= lines_.size() || line < 0 || line >= lines_[paragraph].size())
        return std::nullopt;
    return lines_[paragraph][line];
}

std::optional<ScriptSpan> LaidOutLines::paragraph(qsizetype paragraph) const
{
    if (paragraph < 0 || paragraph >= lines_.size() || lines_[paragraph].isEmpty())
        return std::nullopt;
    return ScriptSpan{lines_[paragraph].first().start, lines_[paragraph].last().end};
}

ordered_json line_comment(const LaidOutLines& laid_out, qsizetype paragraph, qsizetype line, const QString& phrase,
                          const QString& text, int theme)
{
    if (const std::optional<ScriptSpan> span = laid_out.line(paragraph, line); span && !phrase.isEmpty()) {
        const QStringView shown = QStringView(laid_out.text()).mid(span->start, span->end - span->start);
        // The exact spelling is tried over the whole line first, so that an earlier hit differing
        // in case does not win. The hit counts from the line's start, hence the added span start
        // in the record.
        qsizetype at = shown.indexOf(phrase);
        if (at < 0)
            at = shown.indexOf(phrase, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return comment_record(laid_out.text(), span->start + at, phrase.size(), text, theme);
    }
    return first_line_comment(laid_out.text(), text, theme);
}

ordered_json comment_record(const QString& laid_out, qsizetype start, qsizetype length, const QString& text, int theme)
{
    ordered_json record = ordered_json::object();
    record["id"] = QUuid::createUuid().toString(QUuid::Id128).left(12);
    record["start"] = start;
    record["end"] = start + length;
    record["anchor_text"] = laid_out.mid(start, length);
    record["text"] = text;
    record["theme"] = theme;
    return record;
}
