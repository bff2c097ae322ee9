/*
 * Changes the kind of the paragraph at a cursor and inserts tables, styled boxes and pictures. The
 * three paragraph conversions share one sequence: take the block out of its list, replace its
 * block format, then stamp one character format over its text; a list item finally gets a new
 * list. What the paragraph was decides whether its leading tab goes or comes back, so that is read
 * before anything changes. The conversions and the table inserts wrap their steps in an edit
 * block, so that one undo reverts them together.
 */
#include "writer/content_blocks.h"

#include "platform/rounding.h"
#include "writer/block_fragments.h"
#include "writer/inline_styled_box.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int PLAIN_TABLE_CELL_PADDING = 6;
constexpr int MIN_IMAGE_WIDTH_PX = 16;
constexpr int MAX_IMAGE_WIDTH_PX = 2000;

void leave_list(const QTextBlock& block)
{
    if (QTextList* list = block.textList())
        list->remove(block);
}

// A fresh block format: the paragraph kind given, the old alignment, nothing else (no list
// indent, no stale spacing; the normaliser adds the spacing of the kind).
void reset_block_format(QTextCursor& cursor, int heading_level)
{
    QTextBlockFormat format;
    format.setHeadingLevel(heading_level);
    const Qt::Alignment alignment = cursor.blockFormat().alignment();
    if (alignment)
        format.setAlignment(alignment);
    cursor.setBlockFormat(format);
}

// The paragraph's text and its own character format take `format`, set rather than merged so
// that every run is alike and is saved as one. Pictures (insert markers among them) keep theirs:
// a text format set over one would turn it into a bare placeholder.
void stamp_paragraph_text(QTextCursor& cursor, const QTextCharFormat& format)
{
    const QTextBlock block = cursor.block();
    for (const BlockFragment& fragment : _snapshot_block_fragments(block)) {
        if (fragment.format.isImageFormat())
            continue;
        // Each run is selected by its recorded position and length. Setting a format moves no
        // characters, so the positions of the later runs stay right.
        QTextCursor run(cursor.document());
        run.setPosition(fragment.position);
        run.setPosition(fragment.position + fragment.length, QTextCursor::KeepAnchor);
        run.setCharFormat(format);
    }
    // Covers the paragraph's own format too, which an empty paragraph relies on, as it has no runs
    // to stamp.
    cursor.setBlockCharFormat(format);
}

void remove_leading_tab(QTextCursor& cursor)
{
    const QTextBlock block = cursor.block();
    if (!block.text().startsWith(QLatin1Char('\t')))
        return;
    // A separate cursor at the block's start does the deletion, so the caller's cursor may stand
    // anywhere in the paragraph.
    QTextCursor tab(block);
    tab.deleteChar();
}

void prepare_cells(QTextTable* table, const QTextCharFormat& body)
{
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column) {
            QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
            // A new cell is empty, so the body format has to sit on its paragraph for typed text
            // to pick it up.
            cell.setBlockCharFormat(body);
            cell.setCharFormat(body);
        }
}

}  // namespace

QString paragraph_kind(const QTextBlock& block)
{
    // The list is asked first, so a list item that also has a heading level counts as a list item.
    // Styles other than the numbered and lettered ones give "ul", and heading levels other than 1
    // and 2 give "p".
    if (const QTextList* list = block.textList()) {
        switch (list->format().style()) {
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman:
            return QStringLiteral("ol");
        default:
            return QStringLiteral("ul");
        }
    }
    switch (block.blockFormat().headingLevel()) {
    case 1:
        return QStringLiteral("h1");
    case 2:
        return QStringLiteral("h2");
    default:
        return QStringLiteral("p");
    }
}

void make_plain_paragraph(QTextCursor& cursor, const QTextCharFormat& body, bool restore_indent)
{
    const QTextBlock block = cursor.block();
    // Must be read before the block leaves its list and loses its heading level; afterwards every
    // paragraph would look plain and no indent would come back.
    const bool was_plain = block.blockFormat().headingLevel() == 0 && !block.textList();
    cursor.beginEditBlock();
    // Leaving the list comes before the format reset, so that any indent the block is left with is
    // wiped as well.
    leave_list(block);
    reset_block_format(cursor, 0);
    stamp_paragraph_text(cursor, body);
    // A heading "Dawn" becomes a tab and "Dawn". A paragraph that was already plain is left
    // without a tab if it had none, and text that starts with a tab does not get a second one.
    if (!was_plain && restore_indent && !cursor.currentTable() && !block.text().startsWith(QLatin1Char('\t'))) {
        QTextCursor start(block);
        start.insertText(QStringLiteral("\t"), body);
    }
    cursor.endEditBlock();
}

void make_heading(QTextCursor& cursor, int level, const QTextCharFormat& heading)
{
    const QTextBlock block = cursor.block();
    cursor.beginEditBlock();
    // List items pass this test too and lose a leading tab. Going from one heading level to
    // another leaves the text alone.
    if (block.blockFormat().headingLevel() == 0)
        remove_leading_tab(cursor);
    leave_list(block);
    reset_block_format(cursor, level);
    stamp_paragraph_text(cursor, heading);
    cursor.endEditBlock();
}

void make_list_item(QTextCursor& cursor, QTextListFormat::Style style, const QTextCharFormat& body)
{
    const QTextBlock block = cursor.block();
    cursor.beginEditBlock();
    if (block.blockFormat().headingLevel() == 0 && !block.textList())
        remove_leading_tab(cursor);
    leave_list(block);
    reset_block_format(cursor, 0);
    stamp_paragraph_text(cursor, body);
    QTextListFormat list;
    list.setStyle(style);
    list.setIndent(1);
    // Comes after the reset, which replaces the whole block format and would undo the membership
    // of the list.
    cursor.createList(list);
    cursor.endEditBlock();
}

void apply_plain_table_format(QTextTable* table, const QString& border_color)
{
    // Starts from the table's present format, so properties not set below, such as its column
    // widths, are kept.
    QTextTableFormat format = table->format();
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(border_color));
    format.setBorderCollapse(true);
    format.setCellPadding(PLAIN_TABLE_CELL_PADDING);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setAlignment(Qt::AlignLeft);
    // Qt's HTML reader gives every table explicit zero margins; a new table has them from the
    // start, so its first save reads back the same.
    format.setMargin(0);
    table->setFormat(format);
}

QTextTable* insert_plain_table(QTextCursor& cursor, const QTextCharFormat& body, const QString& border_color)
{
    cursor.beginEditBlock();
    QTextTable* table = cursor.insertTable(2, 2);
    apply_plain_table_format(table, border_color);
    prepare_cells(table, body);
    cursor.endEditBlock();
    cursor = table->cellAt(0, 0).firstCursorPosition();
    return table;
}

QTextTable* insert_styled_box_table(QTextCursor& cursor, const QTextCharFormat& body)
{
    cursor.beginEditBlock();
    QTextTable* table = cursor.insertTable(STYLED_BOX_ROWS, 1);
    prepare_cells(table, body);
    apply_styled_box_format(table);
    cursor.endEditBlock();
    cursor = table->cellAt(STYLED_BOX_UPPER, 0).firstCursorPosition();
    return table;
}

QSize editor_image_size(QSize image_size)
{
    int width = EDITOR_IMAGE_SIZE_PX;
    // A picture of 800 by 600 gives 128 × 800 / 600 = 170.67, so 171 wide. One of 5000 by 100
    // would give 6400 and is held at 2000; one of 10 by 100 would give 13 and is raised to 16.
    if (image_size.height() > 0)
        width = round_half_even_int(double(EDITOR_IMAGE_SIZE_PX) * image_size.width() / image_size.height());
    return {std::clamp(width, MIN_IMAGE_WIDTH_PX, MAX_IMAGE_WIDTH_PX), EDITOR_IMAGE_SIZE_PX};
}

void insert_image_file(QTextCursor& cursor, const QString& path, QSize image_size)
{
    const QSize shown = editor_image_size(image_size);
    QTextImageFormat image;
    image.setName(QUrl::fromLocalFile(path).toString());
    image.setWidth(shown.width());
    image.setHeight(shown.height());
    cursor.insertImage(image);
}

bool is_image_at(const QTextDocument& document, int position)
{
    // The character count includes the closing paragraph separator, so a document holding "ab"
    // counts 3 and position 2 is refused. Other inline objects use the same replacement character,
    // which is why the fragment's format has the last word.
    if (position < 0 || position >= document.characterCount() - 1
        || document.characterAt(position) != QChar::ObjectReplacementCharacter)
        return false;
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(position))
            return it.fragment().charFormat().isImageFormat();
    return false;
}
