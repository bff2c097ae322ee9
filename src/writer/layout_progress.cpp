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

// The position nearest `point` within a laid-out paragraph, as the layout's fuzzy hit test places it.
int position_in_block(const QTextDocument& document, const QTextBlock& block, QPointF point)
{
    // A table's cells sit side by side: the layout places a point among them itself.
    if (document.frameAt(block.position()) != document.rootFrame())
        return document.documentLayout()->hitTest(point, Qt::FuzzyHit);
    const QTextLayout& lines = *block.layout();
    const QPointF inside = point - document.documentLayout()->blockBoundingRect(block).topLeft() +
                           lines.boundingRect().topLeft();
    for (int i = 0; i < lines.lineCount(); ++i) {
        const QTextLine line = lines.lineAt(i);
        if (inside.y() < line.y() + line.height() || i == lines.lineCount() - 1)
            return block.position() + line.xToCursor(inside.x());
    }
    return block.position();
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

QTextBlock block_reaching_height(const QTextDocument& document, qreal y)
{
    const QTextBlock last = layout_finished(document) ? document.lastBlock() : last_laid_out_block(document);
    const QAbstractTextDocumentLayout& layout = *document.documentLayout();
    // Asked only of laid-out paragraphs, whose places grow with their number, the layout lays out
    // nothing more.
    if (!last.isValid() || layout.blockBoundingRect(last).bottom() < y)
        return {};
    int above = -1;
    int reaching = last.blockNumber();
    while (reaching - above > 1) {
        const int middle = above + (reaching - above) / 2;
        if (layout.blockBoundingRect(document.findBlockByNumber(middle)).bottom() < y)
            above = middle;
        else
            reaching = middle;
    }
    return document.findBlockByNumber(reaching);
}

std::optional<int> laid_out_position_at(const QTextDocument& document, QPointF point)
{
    const QTextBlock block = block_reaching_height(document, point.y());
    if (!block.isValid())
        return std::nullopt;
    return position_in_block(document, block, point);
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
