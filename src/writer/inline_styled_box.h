// The inline styled box: a three-row, one-column table holding an upper line, a message and a
// lower line, which publishing dresses in the chosen style's box. Here: its look in the editor,
// its keyboard and paste rules, and how it is told apart from an ordinary table in a live
// document (model/styled_box_html.h tells it apart in saved scene HTML).
#pragma once

#include "model/styled_box_html.h"

#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>

class QKeyEvent;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class QTextTable;
class QTextTableCell;

inline constexpr double STYLED_BOX_BORDER_WIDTH = 1.5;
inline constexpr char STYLED_BOX_BORDER_COLOR[] = "#d9d9d9";
inline constexpr double STYLED_BOX_BOTTOM_GAP = 16;

// The rows of a box.
inline constexpr int STYLED_BOX_UPPER = 0;
inline constexpr int STYLED_BOX_MESSAGE = 1;
inline constexpr int STYLED_BOX_LOWER = 2;
inline constexpr int STYLED_BOX_ROWS = 3;

// ---- Live documents ----

// A table of 3 rows and 1 column with the box's cell spacing and background.
bool is_styled_box(const QTextTable* table);

struct StyledBoxRow {
    QTextTable* table = nullptr;  // none outside a box
    int row = -1;
};
// The box and row holding the cursor's position.
StyledBoxRow styled_box_row_at(const QTextCursor& cursor);

// The box's table and cell look, then the text rules of its upper and lower rows.
void apply_styled_box_format(QTextTable* table);
// Italic, no character background, and left (upper) or right (lower) alignment over a whole
// upper or lower cell; the message row is left as typed.
void enforce_styled_box_row_format(const QTextTableCell& cell, int row);
// Whether an upper or lower cell breaks its text rules.
bool styled_box_row_needs_repair(const QTextTableCell& cell, int row);
// Repairs the upper and lower rows of every box of the document as part of the last edit, so one
// undo takes back the edit and its repair together.
void enforce_styled_box_formatting(QTextDocument* document);

// A format carried out of a box: no background, italic off.
QTextCharFormat styled_box_clean_char_format(QTextCharFormat format);

// Keys in a box: typing in the upper or lower row is italic; Enter in the upper row moves on to
// the message, in the lower row out of the box. True when the key was handled here.
bool styled_box_key_guard(QTextEdit& editor, QKeyEvent* event);

// A paste into a box is plain text, on one line in the upper and lower rows. False, and nothing
// done, when the caret is not in a box.
bool styled_box_paste(QTextEdit& editor, const QString& plain_text,
                      const std::optional<QTextCharFormat>& char_format = std::nullopt);

// The format of freshly typed body text in the project's typography of the scene editor that
// holds `editor`; none outside a scene editor.
std::optional<QTextCharFormat> body_char_format_for(const QTextEdit& editor);
