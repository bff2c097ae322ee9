// The structural edits of the book editor's content tools, each on the paragraph or position of a
// cursor and each one undo step: plain paragraphs, the two heading levels, bulleted and numbered
// lists, tables, styled boxes and pictures from disk. The typography comes in as formats; the
// scene editor's normaliser finishes every result.
#pragma once

#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>

class QTextBlock;
class QTextCursor;
class QTextDocument;
class QTextTable;

// Height in pixels at which a picture from disk shows in the editor.
inline constexpr int EDITOR_IMAGE_SIZE_PX = 128;

// "ul" or "ol" for a list item (by its list's style), else "h1", "h2" or "p".
QString paragraph_kind(const QTextBlock& block);

// A plain paragraph in the body format that keeps only its alignment. A heading or list item
// turned plain gets its paragraph indent back (one tab) when `restore_indent`, outside tables.
void make_plain_paragraph(QTextCursor& cursor, const QTextCharFormat& body, bool restore_indent);
// A heading of `level` (1 or 2) that keeps only its alignment; a paragraph that was not a heading
// loses its paragraph indent.
void make_heading(QTextCursor& cursor, int level, const QTextCharFormat& heading);
// The first item of a new list of `style` at indent 1; a plain paragraph loses its indent.
void make_list_item(QTextCursor& cursor, QTextListFormat::Style style, const QTextCharFormat& body);

// The look of every table that is not a styled box: a thin solid border in `border_color`,
// collapsed, full width.
void apply_plain_table_format(QTextTable* table, const QString& border_color);
// A 2 × 2 table in the plain table look, each cell ready for body text; the cursor moves to the
// first cell.
QTextTable* insert_plain_table(QTextCursor& cursor, const QTextCharFormat& body, const QString& border_color);
// A styled box, each cell ready for body text; the cursor moves to the upper row.
QTextTable* insert_styled_box_table(QTextCursor& cursor, const QTextCharFormat& body);

// The display size of a picture of `image_size`: 128 pixels high, its width in proportion
// (128 when it has no height) kept within 16 to 2000 pixels.
QSize editor_image_size(QSize image_size);
// A picture of a file from disk at its display size, named by the file's address.
void insert_image_file(QTextCursor& cursor, const QString& path, QSize image_size);
// Whether the character at `position` is a picture.
bool is_image_at(const QTextDocument& document, int position);
