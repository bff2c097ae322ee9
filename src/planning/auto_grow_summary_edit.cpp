/*
 * Keeps a text box exactly as tall as its content by refitting its height after each event that
 * can change it: an edit, a resize, a show, and twice after construction. The fits are queued on
 * timers, so they run once the event that caused them is over.
 */
#include "planning/auto_grow_summary_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QTimer>

namespace {

constexpr int LATE_FIT_MS = 50;
constexpr int FRAME_ROOM = 8;

}  // namespace

AutoGrowSummaryEdit::AutoGrowSummaryEdit(const QString& text, int min_lines, QWidget* parent)
    : QTextEdit(parent), min_lines_(min_lines)
{
    setAcceptRichText(false);
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(WidgetWidth);
    setPlainText(text);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { QTimer::singleShot(0, this, [this] { _fit(); }); });
    // The first widths arrive with the layout passes after the box is built.
    QTimer::singleShot(0, this, [this] { _fit(); });
    QTimer::singleShot(LATE_FIT_MS, this, [this] { _fit(); });
}

void AutoGrowSummaryEdit::_fit()
{
    // The document lays itself out whole at the viewport's width, so its height is the text's.
    document()->setTextWidth(viewport()->width());
    // With a line spacing of 16 and two lines the least height is 2 * 16 + 8 = 40; a text 70 high
    // gives 78 and wins.
    const int lines_height = fontMetrics().lineSpacing() * min_lines_ + FRAME_ROOM;
    const int text_height = int(document()->documentLayout()->documentSize().height()) + FRAME_ROOM;
    const int wanted = std::max(lines_height, text_height);
    // Setting the height causes a resize, which queues another fit; this test ends that round once
    // the height is right.
    if (wanted != height())
        setFixedHeight(wanted);
}

void AutoGrowSummaryEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    emit editing_finished();
}

void AutoGrowSummaryEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    QTimer::singleShot(0, this, [this] { _fit(); });
}

void AutoGrowSummaryEdit::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    QTimer::singleShot(0, this, [this] { _fit(); });
}
