/*
 * Joins the text of runs, skipping pictures, and builds one-run paragraphs; Block::text() reads
 * only `runs`, so table cells in `rows` add nothing.
 */
#include "interchange/scriv_blocks.h"

namespace scriv {

QString runs_text(const Runs& runs)
{
    QString text;
    for (const Run& run : runs)
        if (!run.img)
            text += run.text;
    return text;
}

QString Block::text() const { return runs_text(runs); }

Block paragraph(const QString& text, bool b, bool i, bool u)
{
    Block block;
    block.runs.append(Run{text, b, i, u, std::nullopt});
    return block;
}

}  // namespace scriv
