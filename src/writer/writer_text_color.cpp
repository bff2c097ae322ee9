/*
 * Makes the editor's own colour settings decide how text looks, by setting the colour on the
 * widget and deleting foreground colours stored in the document. The deletion collects the
 * affected runs and paragraphs first and then edits them in one block, and can be used on a
 * document without an editor.
 */
#include "writer/writer_text_color.h"

#include "writer/block_fragments.h"

#include <QPalette>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Tests whether the property is set at all, so a stored colour equal to the wanted one counts as
// well.
bool has_foreground(const QTextFormat& format) { return format.hasProperty(QTextFormat::ForegroundBrush); }

}  // namespace

bool strip_text_colours(QTextDocument& document)
{
    // Collected first: clearing a colour can merge a run with its neighbour, which would upset
    // a walk over the live fragments.
    QList<BlockFragment> coloured;
    // A paragraph has a character format apart from its runs, so an empty paragraph can carry a
    // colour that no fragment shows.
    QList<QTextBlock> coloured_blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (has_foreground(block.charFormat()))
            coloured_blocks.append(block);
        for (const BlockFragment& fragment : _snapshot_block_fragments(block))
            if (has_foreground(fragment.format))
                coloured.append(fragment);
    }
    // Returns before the edit block, so a document without stored colours is not edited.
    if (coloured.isEmpty() && coloured_blocks.isEmpty())
        return false;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (BlockFragment& fragment : coloured) {
        fragment.format.clearForeground();
        cursor.setPosition(fragment.position);
        // Formatting changes no text, so collected positions stay valid: a run at 10 of length 5
        // selects 10 to 15.
        cursor.setPosition(fragment.position + fragment.length, QTextCursor::KeepAnchor);
        // Replaces the whole format with the cleared copy, which keeps bold and the like. Merging
        // could not take a property away.
        cursor.setCharFormat(fragment.format);
    }
    for (const QTextBlock& block : coloured_blocks) {
        QTextCharFormat format = block.charFormat();
        format.clearForeground();
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(format);
    }
    cursor.endEditBlock();
    return true;
}

bool apply_editor_text_color(QTextEdit& editor, const QColor& colour)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Text, colour);
    editor.setPalette(palette);
    // The editor's own parts only: the context menus it parents keep the theme's menu colours.
    editor.setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; color: %1; } "
                                        "QTextEdit QWidget#qt_scrollarea_viewport { color: %1; }")
                             .arg(colour.name()));

    QTextDocument& document = *editor.document();
    // Read before stripping, because those edits mark the document as modified.
    const bool was_modified = document.isModified();
    const QSignalBlocker quiet(editor);
    const bool stripped = strip_text_colours(document);
    // The typing format is held apart from the stored text, so a colour left in it would return
    // with the next typed character.
    QTextCharFormat typing = editor.currentCharFormat();
    if (has_foreground(typing)) {
        typing.clearForeground();
        editor.setCurrentCharFormat(typing);
    }
    document.setModified(was_modified);
    return stripped;
}
