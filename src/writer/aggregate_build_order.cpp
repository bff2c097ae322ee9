/*
 * Sorts the blocks near the view into shown, below and above in one pass over the column.
 */
#include "writer/aggregate_build_order.h"

QList<qsizetype> blocks_in_build_order(const QList<ColumnSpan>& spans, const ColumnWindow& view)
{
    const int bottom = view.top + view.height;
    QList<qsizetype> shown;
    QList<qsizetype> below;
    QList<qsizetype> above;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const ColumnSpan& span = spans[i];
        if (span.top > bottom + view.ahead)
            break;
        const int end = span.top + span.height;
        if (end < view.top - view.ahead)
            continue;
        // With a view from 100 to 300 and 50 ahead, a block ending at 100 counts as above, one
        // ending at 49 was skipped.
        if (end <= view.top)
            above.prepend(i);  // nearest the view first
        else if (span.top >= bottom)
            below.append(i);
        else
            shown.append(i);
    }
    return shown + below + above;
}
