// Saved scene text compared by what it shows: Qt writes one span per run of the document, and a
// document that was edited may hold neighbouring runs of one format that a freshly loaded one
// holds as one run.
#pragma once

#include <QRegularExpression>
#include <QString>

// `html` with every span that directly follows a span of the same style joined to it.
inline QString merged_runs(QString html)
{
    static const QRegularExpression twin_spans(
        QStringLiteral("(<span style=\"([^\"]*)\">[^<]*)</span><span style=\"\\2\">"));
    QString joined = html;
    do {
        html = joined;
        joined.replace(twin_spans, QStringLiteral("\\1"));
    } while (joined != html);
    return joined;
}
