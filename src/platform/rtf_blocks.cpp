/*
 * Builds and trims runs so that text keeps its look: appended text joins a run of the same look,
 * and a cut may span several runs.
 */
#include "platform/rtf_blocks.h"

QString runs_text(const RtfRuns& runs)
{
    QString text;
    for (const RtfRun& run : runs)
        text += run.text;
    return text;
}

QString RtfBlock::text() const { return runs_text(runs); }

void append_run_text(RtfRuns& runs, const QString& text, const RtfRun& format)
{
    if (!runs.isEmpty() && runs.last().same_format(format)) {
        runs.last().text += text;
        return;
    }
    RtfRun run = format;
    run.text = text;
    runs.append(std::move(run));
}

void remove_leading_text(RtfRuns& runs, qsizetype count)
{
    // `count` is what is still to be cut: 4 from the runs "1. " and "Milk" empties the first and
    // leaves "ilk".
    for (RtfRun& run : runs) {
        const qsizetype taken = std::min(count, run.text.size());
        run.text.remove(0, taken);
        count -= taken;
        if (count == 0)
            break;
    }
    RtfRuns kept;
    // Emptied runs go only after the cut, so the list is not changed while it is walked.
    for (const RtfRun& run : runs)
        if (!run.text.isEmpty())
            kept.append(run);
    if (!kept.isEmpty())
        runs = std::move(kept);
    else if (!runs.isEmpty())
        runs = {runs.first()};  // a list item keeps its look even without text
}
