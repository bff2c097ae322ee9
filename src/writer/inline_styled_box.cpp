/*
 * Keeps the look and text rules of styled boxes in a live document. No list of boxes is held: a
 * box is recognised anew from its table's shape, spacing and background whenever the caret or a
 * document pass reaches it. The rules for the upper and lower rows are applied in one place,
 * enforce_styled_box_row_format, which formatting a table, typing, pasting and the document pass
 * all use. Typing and the document pass ask styled_box_row_needs_repair first, so a row already in
 * order is not edited.
 */
#include "writer/inline_styled_box.h"

#include "platform/guarded.h"
#include "writer/block_fragments.h"
#include "writer/editor_module.h"
#include "writer/scene_editor.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcStyledBox, "writer.styled_box")

namespace {

bool is_box_text_row(int row) { return row == STYLED_BOX_UPPER || row == STYLED_BOX_LOWER; }

Qt::Alignment box_row_alignment(int row) { return row == STYLED_BOX_UPPER ? Qt::AlignLeft : Qt::AlignRight; }

// An unset alignment lays out as left.
Qt::Alignment box_block_alignment(const QTextBlock& block)
{
    const Qt::Alignment horizontal = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return horizontal ? horizontal : Qt::Alignment(Qt::AlignLeft);
}

QList<QTextBlock> box_cell_blocks(const QTextTableCell& cell)
{
    QList<QTextBlock> blocks;
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        if (it.currentBlock().isValid())  // a nested frame is not the row's own text
            blocks.append(it.currentBlock());
    return blocks;
}

// Qt's HTML reader hands a cell's background down to its paragraphs; the box paints it itself,
// and a paragraph background would be written out again on every save.
void clear_paragraph_backgrounds(const QTextTableCell& cell)
{
    for (const QTextBlock& block : box_cell_blocks(cell)) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(QTextFormat::BackgroundBrush))
            continue;
        format.clearBackground();
        QTextCursor(block).setBlockFormat(format);
    }
}

// The cell is a handle into the table, so changing this by-value copy still changes the document.
// Starting from the cell's present format keeps properties not named here.
void set_box_cell_look(QTextTableCell cell, int row)
{
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setBorder(STYLED_BOX_BORDER_WIDTH);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Dashed);
    format.setBorderBrush(QColor(QString::fromLatin1(STYLED_BOX_BORDER_COLOR)));
    // The message cell has no fill of its own; the table's background, the same colour, shows
    // through it.
    if (is_box_text_row(row))
        format.setBackground(QColor(QString::fromLatin1(STYLED_BOX_BG)));
    else
        format.clearBackground();
    cell.setFormat(format);
}

void set_box_table_look(QTextTable* table)
{
    QTextTableFormat format = table->format();
    format.setAlignment(Qt::AlignLeft);
    format.setCellPadding(STYLED_BOX_CELLPADDING);
    format.setCellSpacing(STYLED_BOX_CELLSPACING);
    format.setBorder(STYLED_BOX_BORDER_WIDTH);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Dashed);
    format.setBorderBrush(QColor(QString::fromLatin1(STYLED_BOX_BORDER_COLOR)));
    // Collapsed borders would drop the spacing that marks the table as a box.
    format.setBorderCollapse(false);
    format.setBackground(QColor(QString::fromLatin1(STYLED_BOX_BG)));
    format.setBottomMargin(STYLED_BOX_BOTTOM_GAP);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table->setFormat(format);
}

}  // namespace

// ---- Live documents ----

bool is_styled_box(const QTextTable* table)
{
    if (!table || table->rows() != STYLED_BOX_ROWS || table->columns() != 1)
        return false;
    // These are marks that set_box_table_look writes. A table that loses either one is an ordinary
    // table to the key, paste and repair functions.
    const QTextTableFormat format = table->format();
    return std::abs(format.cellSpacing() - STYLED_BOX_CELLSPACING) <= STYLED_BOX_SPACING_TOLERANCE
           && format.background().color().name().compare(QLatin1String(STYLED_BOX_BG), Qt::CaseInsensitive) == 0;
}

StyledBoxRow styled_box_row_at(const QTextCursor& cursor)
{
    // currentTable gives the innermost table, so a caret in an ordinary table nested in a box's
    // cell counts as outside the box.
    QTextTable* table = cursor.currentTable();
    if (!is_styled_box(table))
        return {};
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return {};
    return {table, cell.row()};
}

void apply_styled_box_format(QTextTable* table)
{
    if (!table)
        return;
    guarded(lcStyledBox(), "apply_styled_box_format: table format failed", [&] { set_box_table_look(table); });
    guarded(lcStyledBox(), "apply_styled_box_format: cell format failed", [&] {
        for (int row = 0; row < table->rows(); ++row) {
            set_box_cell_look(table->cellAt(row, 0), row);
            clear_paragraph_backgrounds(table->cellAt(row, 0));
        }
    });
    // In a table with fewer rows cellAt gives an invalid cell, which the function skips.
    for (const int row : {STYLED_BOX_UPPER, STYLED_BOX_LOWER})
        enforce_styled_box_row_format(table->cellAt(row, 0), row);
}

void enforce_styled_box_row_format(const QTextTableCell& cell, int row)
{
    if (!cell.isValid() || !is_box_text_row(row))
        return;
    const QList<QTextBlock> blocks = box_cell_blocks(cell);
    // Recorded before any change: restyling merges neighbouring runs.
    QList<BlockFragment> with_background;
    for (const QTextBlock& block : blocks)
        for (const BlockFragment& fragment : _snapshot_block_fragments(block))
            if (fragment.format.hasProperty(QTextFormat::BackgroundBrush))
                with_background.append(fragment);

    QTextCursor cursor = cell.firstCursorPosition();
    cursor.beginEditBlock();
    // Merging a format can add or change a property but not remove one, so each recorded run gets
    // its full format back without the background. Only formats change, not text, so the recorded
    // positions stay right throughout the loop.
    for (const BlockFragment& fragment : with_background) {
        QTextCharFormat format = fragment.format;
        format.clearBackground();
        cursor.setPosition(fragment.position);
        cursor.setPosition(fragment.position + fragment.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    // The selection runs over all the cell's paragraphs, so the merges below reach each of them
    // and leave properties such as font and size alone.
    cursor.setPosition(cell.firstPosition());
    cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.mergeCharFormat(italic);
    // Merged, not set: the first paragraph's own format is where Qt keeps the cell's look.
    cursor.mergeBlockCharFormat(italic);
    QTextBlockFormat aligned;
    aligned.setAlignment(box_row_alignment(row));
    cursor.mergeBlockFormat(aligned);
    cursor.endEditBlock();
}

// Checks what enforce_styled_box_row_format puts right. A rule added here without its remedy there
// would make the document pass edit the same row again on each call.
bool styled_box_row_needs_repair(const QTextTableCell& cell, int row)
{
    if (!cell.isValid() || !is_box_text_row(row))
        return false;
    for (const QTextBlock& block : box_cell_blocks(cell)) {
        // An empty paragraph has no text runs to look at, so its italic can only be read from the
        // paragraph's own character format.
        if (box_block_alignment(block) != box_row_alignment(row) || !block.charFormat().fontItalic())
            return true;
        for (const BlockFragment& fragment : _snapshot_block_fragments(block))
            if (!fragment.format.fontItalic() || fragment.format.hasProperty(QTextFormat::BackgroundBrush))
                return true;
    }
    return false;
}

void enforce_styled_box_formatting(QTextDocument* document)
{
    if (!document)
        return;
    guarded(lcStyledBox(), "enforce_styled_box_formatting failed", [&] {
        // Right after an undo the last edit is the one the writer took back: joining a repair to
        // the edit before it would rewrite history, and undoing again would loop.
        if (document->isRedoAvailable())
            return;
        // Gathered before anything is changed, so a document whose boxes are in order returns
        // below without opening an edit block.
        QList<QTextTableCell> broken_cells;
        QList<int> broken_rows;
        for (QTextFrame* frame : document->rootFrame()->childFrames()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!is_styled_box(table))
                continue;
            for (const int row : {STYLED_BOX_UPPER, STYLED_BOX_LOWER}) {
                const QTextTableCell cell = table->cellAt(row, 0);
                if (styled_box_row_needs_repair(cell, row)) {
                    broken_cells.append(cell);
                    broken_rows.append(row);
                }
            }
        }
        if (broken_cells.isEmpty())
            return;
        QTextCursor cursor(document);
        // The edit blocks opened for the single rows nest inside this one, so all the repairs land
        // in the undo step of the edit before.
        cursor.joinPreviousEditBlock();
        for (qsizetype i = 0; i < broken_cells.size(); ++i)
            enforce_styled_box_row_format(broken_cells.at(i), broken_rows.at(i));
        cursor.endEditBlock();
    });
}

QTextCharFormat styled_box_clean_char_format(QTextCharFormat format)
{
    format.clearBackground();
    format.setFontItalic(false);
    return format;
}

// Enter in the message row, and keys that type nothing, such as the arrows, change nothing here
// and are left to the editor.
bool styled_box_key_guard(QTextEdit& editor, QKeyEvent* event)
{
    bool handled = false;
    guarded(lcStyledBox(), "styled_box_key_guard failed", [&] {
        const StyledBoxRow at = styled_box_row_at(editor.textCursor());
        if (!at.table || at.row == STYLED_BOX_MESSAGE)
            return;
        if (!is_enter_key(event)) {
            if (!is_printable_key_text(event->text()))
                return;
            // The character itself is not inserted here: the caret's format is prepared, the row
            // is repaired if needed, and the false result leaves the insertion to the editor.
            QTextCharFormat typing = editor.currentCharFormat();
            typing.setFontItalic(true);
            typing.clearBackground();
            editor.setCurrentCharFormat(typing);
            const QTextTableCell cell = at.table->cellAt(at.row, 0);
            if (styled_box_row_needs_repair(cell, at.row))
                enforce_styled_box_row_format(cell, at.row);
            return;
        }
        QTextCursor cursor = editor.textCursor();
        if (at.row == STYLED_BOX_UPPER) {
            cursor = at.table->cellAt(STYLED_BOX_MESSAGE, 0).firstCursorPosition();
            editor.setTextCursor(cursor);
        } else {
            // The character count includes the final paragraph mark, so the last caret position is
            // one less. With 50 characters and a table ending at 40, the caret goes to min(41, 49)
            // = 41, just after the table.
            const int last = editor.document()->characterCount() - 1;
            cursor.setPosition(std::min(at.table->lastPosition() + 1, last));
            editor.setTextCursor(cursor);
            // Done after the caret has moved, since the current format is read at its new place;
            // set earlier, it would be lost with the old cursor.
            editor.setCurrentCharFormat(styled_box_clean_char_format(editor.currentCharFormat()));
        }
        event->accept();
        handled = true;
    });
    return handled;
}

// The caret's row decides the treatment: line breaks stay in the message, while the other rows are
// flattened and then restyled.
bool styled_box_paste(QTextEdit& editor, const QString& plain_text, const std::optional<QTextCharFormat>& char_format)
{
    QTextCursor cursor = editor.textCursor();
    const StyledBoxRow at = styled_box_row_at(cursor);
    if (!at.table)
        return false;
    QString text = one_line_breaks(plain_text);
    const bool one_line = is_box_text_row(at.row);
    if (one_line) {
        // A line break would start a new paragraph in the cell. Any run of white space becomes one
        // space, so "See", a break, two spaces and "you" give "See you".
        static const QRegularExpression white_space(QStringLiteral("\\s+"));
        text.replace(white_space, QStringLiteral(" "));
    }
    // Insertion and restyling share one edit block, so a single undo takes back both.
    cursor.beginEditBlock();
    if (char_format)
        cursor.insertText(text, *char_format);
    else
        cursor.insertText(text);
    // The inserted text may bring an upright format or a background from char_format, so the row's
    // rules are applied after it.
    if (one_line)
        enforce_styled_box_row_format(at.table->cellAt(at.row, 0), at.row);
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
    return true;
}

// The scene editor is looked up from the text edit on each call, so the format follows the one
// that holds it now.
std::optional<QTextCharFormat> body_char_format_for(const QTextEdit& editor)
{
    if (const SceneEditor* scene_editor = SceneEditor::containing(&editor))
        return scene_editor->_body_char_format();
    return std::nullopt;
}
