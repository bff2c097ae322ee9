// A script as "Element: text" lines, one a paragraph: written into a screenplay editor with its
// own element operation, and read back from it.
#pragma once

#include "writer/screenplay_edit.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

// Replaces the editor's text, leaves the caret at the end and starts a fresh undo history.
inline void write_script(ScreenplayEdit& editor, const QStringList& paragraphs)
{
    editor.clear();
    QTextCursor cursor(editor.document());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString name = paragraphs[i].section(QStringLiteral(": "), 0, 0);
        const QString text = paragraphs[i].section(QStringLiteral(": "), 1);
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(text);
        editor.setTextCursor(cursor);
        editor.setElementType(element_from_name(name).value());
        cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::EndOfBlock);
    }
    editor.setTextCursor(cursor);
    editor._clear_undo_history();
}

// "Element: text" per paragraph; "none" for a paragraph without an element.
inline QStringList script_lines(const ScreenplayEdit& editor)
{
    QStringList lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        const std::optional<ElementType> element = ScreenplayEdit::element_of(block);
        lines.append((element ? element_name(*element) : QStringLiteral("none")) + QStringLiteral(": ") + block.text());
    }
    return lines;
}
