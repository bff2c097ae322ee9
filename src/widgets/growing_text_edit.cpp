/*
 * Keeps the box's fixed height equal to what its document needs, with scroll bars off. Text
 * changes, resizes, showing and two delayed calls all lead to _fit_height(), which wraps the
 * document to the viewport's width and then applies wanted_height().
 */
#include "widgets/growing_text_edit.h"

#include "platform/clock.h"

#include <QTimer>

#include <cmath>

namespace {

constexpr int GROWING_EDIT_FRAME_ROOM = 8;
constexpr int GROWING_EDIT_LATE_FIT_MS = 50;

}  // namespace

GrowingTextEdit::GrowingTextEdit(int min_lines, QWidget* parent) : QTextEdit(parent), min_lines_(min_lines)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QTextEdit::textChanged, this, &GrowingTextEdit::_fit_height);
    // Fonts and widths settle after the first layout passes.
    QTimer::singleShot(0, this, &GrowingTextEdit::_fit_height);
    // A second, later fit catches sizes that are still changing when the zero-delay one runs.
    ClockTimer::single_shot(GROWING_EDIT_LATE_FIT_MS, this, [this] { _fit_height(); });
}

int GrowingTextEdit::wanted_height() const
{
    // Rounded up so that a fraction of a pixel does not cut off the last line. A text 40.2 high
    // counts as 41; with three minimum lines of 17 the minimum of 51 wins, and the box becomes 59
    // with the frame room.
    const int text_height = int(std::ceil(document()->size().height()));
    const int minimum = fontMetrics().lineSpacing() * min_lines_;
    return std::max(text_height, minimum) + GROWING_EDIT_FRAME_ROOM;
}

void GrowingTextEdit::_fit_height()
{
    // The document lays itself out whole at the viewport's width, so its height is the text's.
    document()->setTextWidth(viewport()->width());
    const int height = wanted_height();
    // Setting the height causes a resize event, which calls this method again; the comparison ends
    // that loop once the height fits.
    if (height != this->height())
        setFixedHeight(height);
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    _fit_height();
}

void GrowingTextEdit::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    _fit_height();
}

#include "moc_growing_text_edit.cpp"
