#include "writer/layout_progress.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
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

LayoutPacer& LayoutPacer::of(QTextDocument& document)
{
    if (auto* pacer = document.findChild<LayoutPacer*>(QString(), Qt::FindDirectChildrenOnly))
        return *pacer;
    return *new LayoutPacer(document);
}

LayoutPacer::LayoutPacer(QTextDocument& document) : QObject(&document), document_(document)
{
    next_slice_.setSingleShot(true);
    next_slice_.setInterval(0);
    connect(&next_slice_, &QTimer::timeout, this, &LayoutPacer::_slice);
}

void LayoutPacer::start()
{
    if (!layout_finished(document_))
        next_slice_.start();
}

void LayoutPacer::_slice()
{
    if (layout_finished(document_))
        return;
    QElapsedTimer clock;
    clock.start();
    document_.markContentsDirty(0, 0);
    QAbstractTextDocumentLayout& layout = *document_.documentLayout();
    // Asked for a paragraph's place, the layout lays out what comes before it, in Qt's small steps.
    const QTextBlock done = last_laid_out_block(document_);
    for (QTextBlock block = done.isValid() ? done.next() : document_.begin(); block.isValid(); block = block.next()) {
        layout.blockBoundingRect(block);
        if (clock.nsecsElapsed() >= SLICE_NSECS)
            break;
    }
    start();
}

#include "moc_layout_progress.cpp"
