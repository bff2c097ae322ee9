#include "writer/layout_progress.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

bool laid_out(const QTextBlock& block) { return block.layout() && block.layout()->lineCount() > 0; }

// The last paragraph laid out so far, found by halving: the laid-out paragraphs are the first ones.
QTextBlock last_laid_out_block(const QTextDocument& document)
{
    int done = -1;
    int pending = document.blockCount();
    while (pending - done > 1) {
        const int middle = done + (pending - done) / 2;
        if (laid_out(document.findBlockByNumber(middle)))
            done = middle;
        else
            pending = middle;
    }
    return done < 0 ? QTextBlock() : document.findBlockByNumber(done);
}

}  // namespace

bool layout_finished(const QTextDocument& document) { return laid_out(document.lastBlock()); }

qreal laid_out_height(const QTextDocument& document)
{
    if (layout_finished(document) || document.characterCount() <= EAGER_LAYOUT_MAX_CHARACTERS)
        return document.size().height();
    const QTextBlock last = last_laid_out_block(document);
    if (!last.isValid())
        return 0;
    // Asked of a paragraph laid out already, the layout answers without laying out more.
    return document.documentLayout()->blockBoundingRect(last).bottom() + document.documentMargin();
}
