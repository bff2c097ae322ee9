#include "outline/jotter_text_edit.h"

#include "outline/jotter_outline.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

namespace {

constexpr int STRIPED_COLUMNS[] = {1, 3};
constexpr int GUIDE_ALPHA = 32;
constexpr int GUIDE_WIDTH = 2;

}  // namespace

void paint_jotter_stripes(QPainter& painter, qreal origin, const QRect& area, int tab_px, const QColor& colour)
{
    for (const int column : STRIPED_COLUMNS) {
        const QRectF stripe = QRectF(origin + column * tab_px, area.top(), tab_px, area.height()).intersected(area);
        if (!stripe.isEmpty())
            painter.fillRect(stripe, colour);
    }
}

JotterTextEdit::JotterTextEdit(int tab_px, const QColor& stripe_color, QWidget* parent)
    : QPlainTextEdit(parent), tab_px_(tab_px), stripe_color_(stripe_color)
{
    setTabStopDistance(tab_px);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
}

qreal JotterTextEdit::text_origin() const { return contentOffset().x() + document()->documentMargin(); }

void JotterTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && shift))
        _outdent_current_line();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        _break_line_keeping_indent(shift ? 1 : 0);
    else
        QPlainTextEdit::keyPressEvent(event);
}

void JotterTextEdit::_outdent_current_line()
{
    const QTextBlock line = textCursor().block();
    if (!line.text().startsWith(QLatin1Char('\t')))
        return;
    // The caret is a cursor of the document too, so it keeps its place in the rest of the line.
    QTextCursor tab(line);
    tab.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    tab.removeSelectedText();
}

void JotterTextEdit::_break_line_keeping_indent(int fewer_tabs)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Only the tabs before the caret count: Enter inside the indent moves the line down unchanged.
    const QString before_caret = cursor.block().text().left(cursor.positionInBlock());
    const int tabs = std::max(0, jotter_column(before_caret) - fewer_tabs);
    cursor.insertBlock();
    cursor.insertText(QString(tabs, QLatin1Char('\t')));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void JotterTextEdit::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // The whole height each time, clipped to the update: a dash pattern started at the top of a
    // partial update would not meet the pattern around it.
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    paint_jotter_stripes(painter, text_origin(), area, tab_px_, stripe_color_);
    _paint_guides(painter, area);
}

void JotterTextEdit::_paint_guides(QPainter& painter, const QRect& area) const
{
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(GUIDE_ALPHA);
    painter.setPen(QPen(colour, GUIDE_WIDTH, Qt::DashLine, Qt::FlatCap));
    for (int stop = 1; stop < JOTTER_LEVELS.size(); ++stop) {
        const qreal x = text_origin() + stop * tab_px_;
        if (x + GUIDE_WIDTH < area.left() || x - GUIDE_WIDTH > area.right())
            continue;
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + 1));
    }
}

#include "moc_jotter_text_edit.cpp"
