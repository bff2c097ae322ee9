/*
 * Accepts a paste or drop only if it carries text, and inserts that text alone in place of any
 * selection.
 */
#include "planning/plain_text_paste_edit.h"

#include <QMimeData>

PlainTextPasteEdit::PlainTextPasteEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

bool PlainTextPasteEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void PlainTextPasteEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text());
    // textCursor() returned a copy, so the visible cursor moves only when it is set back.
    setTextCursor(cursor);
    ensureCursorVisible();
}

#include "moc_plain_text_paste_edit.cpp"
