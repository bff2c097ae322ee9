#include "interchange/script_anchors.h"

#include "interchange/screenplay_html.h"

#include <QTextDocument>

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
