/*
 * Restamps a span of a document with the book's fonts, sizes and spacing. The paragraph walk goes
 * first and also stamps text in table cells by heading level; the table walk then brings those
 * cells to body size and normal weight, so the order matters. Both share one cursor and one edit
 * block. Text stamps start from each fragment's own format, so properties they do not set, such as
 * italic, survive. apply_book_look first lays the body face over the whole text and then
 * normalises all of it.
 */
#include "writer/book_normaliser.h"

#include "platform/guarded.h"
#include "platform/rounding.h"
#include "writer/block_fragments.h"
#include "writer/content_blocks.h"
#include "writer/inline_styled_box.h"

#include <QLoggingCategory>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <optional>

Q_LOGGING_CATEGORY(lcNormaliser, "writer.normaliser")

namespace {

bool block_in_table(const QTextBlock& block) { return QTextCursor(block).currentTable() != nullptr; }

void collect_tables(QTextFrame* frame, QList<QTextTable*>& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
        // A table is a frame too, so this also finds tables nested in cells, listed after the one
        // that holds them.
        collect_tables(child, tables);
    }
}

void select_fragment(QTextCursor& cursor, const BlockFragment& fragment)
{
    // Recorded positions stay valid through the whole loop, because changing a format never moves
    // text.
    cursor.setPosition(fragment.position);
    cursor.setPosition(fragment.position + fragment.length, QTextCursor::KeepAnchor);
}

// Body text inside a table cell: the body size and normal weight; italic and underline stay.
void stamp_cell_block(QTextCursor& cursor, const QTextBlock& block, const BookTypography& typography)
{
    for (const BlockFragment& fragment : _snapshot_block_fragments(block)) {
        QTextCharFormat format = fragment.format;
        apply_book_font(format, typography.family, typography.body_size);
        format.setFontWeight(QFont::Normal);
        select_fragment(cursor, fragment);
        cursor.setCharFormat(format);
    }
    // The block's own character format decides how text typed into an empty paragraph looks, and
    // no fragment carries it.
    QTextCharFormat block_format = block.charFormat();
    apply_book_font(block_format, typography.family, typography.body_size);
    block_format.setFontWeight(QFont::Normal);
    cursor.setPosition(block.position());
    cursor.setBlockCharFormat(block_format);
}

void normalise_paragraphs(QTextDocument& document, QTextCursor& cursor, const BookLook& look, int from, int to)
{
    const BookTypography& typography = look.typography;
    // The blocks holding `from` and `to` are done whole, even if the span starts or ends inside
    // them. A `to` past the last character finds no block, so the walk runs to the end of the
    // document.
    const QTextBlock last = document.findBlock(to);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        double size = typography.body_size;
        std::optional<QFont::Weight> weight;  // body text keeps the user's bold
        if (level == 1) {
            size = typography.h1_size;
            weight = QFont::Normal;
        } else if (level == 2) {
            size = typography.h2_size;
            weight = QFont::Bold;
        }
        const auto stamp = [&](QTextCharFormat& format) {
            apply_book_font(format, typography.family, size);
            if (weight)
                format.setFontWeight(*weight);
        };
        for (const BlockFragment& fragment : _snapshot_block_fragments(block)) {
            QTextCharFormat format = fragment.format;
            stamp(format);
            select_fragment(cursor, fragment);
            cursor.setCharFormat(format);
        }
        QTextCharFormat block_char_format = block.charFormat();
        stamp(block_char_format);
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(block_char_format);
        // Cells keep the table's own padding rather than paragraph spacing.
        if (!block_in_table(block))
            cursor.setBlockFormat(
                with_paragraph_spacing(block.blockFormat(), level, block.textList() != nullptr, look.line_height));
        if (block == last)
            break;
    }
}

void normalise_tables(QTextDocument& document, QTextCursor& cursor, const BookTypography& typography, int from, int to)
{
    QList<QTextTable*> tables;
    collect_tables(document.rootFrame(), tables);
    const QTextCharFormat cell_format = book_body_char_format(typography.family, typography.body_size);
    for (QTextTable* table : tables) {
        // A table from 40 to 90 is skipped for a span from 0 to 39, but a span reaching 40 redoes
        // all of its cells.
        if (table->lastPosition() < from || table->firstPosition() > to)
            continue;
        const bool box = is_styled_box(table);
        if (!box)
            apply_plain_table_format(table, typography.border_color);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (!cell.isValid() || cell.row() != row || cell.column() != column)
                    continue;  // covered by a spanning cell, visited at its origin
                // This replaces the cell's format outright and does not merge into it, which is
                // why a box needs its look applied again after the loops.
                cell.setFormat(cell_format);
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    if (block.isValid())  // nested tables are visited as tables of their own
                        stamp_cell_block(cursor, block, typography);
                }
            }
        }
        // The cells took the body format above; a box gets its own look back.
        if (box)
            apply_styled_box_format(table);
    }
}

}  // namespace

QTextBlockFormat with_paragraph_spacing(QTextBlockFormat format, int heading_level, bool is_list_item,
                                        double line_height)
{
    double top = SPACING_BODY_TOP_EM;
    double bottom = SPACING_BODY_BOTTOM_EM;
    // The list test comes first, so a list item that has a heading level still gets list spacing.
    // Levels other than 1 and 2 count as body text.
    if (is_list_item) {
        top = SPACING_LIST_TOP_EM;
        bottom = SPACING_LIST_BOTTOM_EM;
    } else if (heading_level == 1) {
        top = SPACING_H1_TOP_EM;
        bottom = SPACING_H1_BOTTOM_EM;
    } else if (heading_level == 2) {
        top = SPACING_H2_TOP_EM;
        bottom = SPACING_H2_BOTTOM_EM;
    }
    // The constants are multiples of the line height: a factor of 0.5 at line height 20 gives 10.
    // The margins are set and not added to, so repeated runs do not widen them.
    format.setTopMargin(round_half_even(line_height * top));
    format.setBottomMargin(round_half_even(line_height * bottom));
    return format;
}

void normalise_book_span(QTextDocument& document, const BookLook& look, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    normalise_paragraphs(document, cursor, look, from, to);
    // If the table walk fails, the paragraphs keep their new look and the edit block below is
    // still closed.
    guarded(lcNormaliser(), "normalize_book_document: table walk failed",
            [&] { normalise_tables(document, cursor, look.typography, from, to); });
    cursor.endEditBlock();
}

QTextCharFormat book_body_face(const BookTypography& typography)
{
    // Only the family, size and style strategy are set, so merging this format leaves weight,
    // italic and colour as they are.
    QTextCharFormat body;
    body.setFontFamilies(QStringList{typography.family});
    body.setFontPointSize(typography.body_size);
    body.setFontStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferQuality));
    return body;
}

void apply_book_look(QTextDocument& document, const BookLook& look)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // This gives headings the body size too; the normalising pass below restores theirs from the
    // heading level.
    cursor.mergeCharFormat(book_body_face(look.typography));
    cursor.endEditBlock();
    // characterCount() lies one past the last position, so the span takes in every paragraph and
    // table.
    normalise_book_span(document, look, 0, document.characterCount());
}
