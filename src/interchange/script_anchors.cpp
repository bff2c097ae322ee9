#include "interchange/script_anchors.h"

#include "interchange/screenplay_html.h"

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
            if (!span)
                span = ScriptSpan{position, end};
            span->end = end;
        }
        position = end + 1;
    }
    return spans;
}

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

ordered_json anchored_comment(const QString& laid_out, const QString& phrase, int k, const QString& text, int theme)
{
    qsizetype start = nth_occurrence(laid_out, phrase, k, Qt::CaseSensitive);
    if (start < 0)
        start = nth_occurrence(laid_out, phrase, k, Qt::CaseInsensitive);
    qsizetype length = phrase.size();
    if (start < 0) {
        const qsizetype line_end = laid_out.indexOf(QLatin1Char('\n'));
        start = 0;
        length = line_end < 0 ? laid_out.size() : line_end;
    }
    return comment_record(laid_out, start, length, text, theme);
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
