/*
 * Configures a growing text box for plain text and turns every loss of focus into a signal,
 * whether or not the text changed.
 */
#include "mindmap/auto_grow_summary_edit.h"

AutoGrowSummaryEdit::AutoGrowSummaryEdit(const QString& text, int min_lines, QWidget* parent)
    : GrowingTextEdit(min_lines, parent)
{
    setAcceptRichText(false);
    setFrameShape(NoFrame);
    setLineWrapMode(WidgetWidth);
    setPlainText(text);
}

void AutoGrowSummaryEdit::focusOutEvent(QFocusEvent* event)
{
    GrowingTextEdit::focusOutEvent(event);
    emit editing_finished();
}

#include "moc_auto_grow_summary_edit.cpp"
