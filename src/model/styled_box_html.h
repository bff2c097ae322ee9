// The inline styled box as saved scene HTML keeps it: a table of three rows of one cell (an upper
// line, a message and a lower line) marked by its cell spacing and background. The editor tells it
// apart from an ordinary table when it reads text back; publishing draws it as a box.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr char STYLED_BOX_BG[] = "#f5f5f5";
// With the background, the cell spacing is what marks a table as a box.
inline constexpr double STYLED_BOX_CELLSPACING = 3;
inline constexpr double STYLED_BOX_SPACING_TOLERANCE = 0.01;
inline constexpr double STYLED_BOX_CELLPADDING = 8;

// The start-tag attributes with which pasted HTML recreates a box through Qt's HTML reader.
QString styled_box_table_attrs();
// The value of the first attribute `name` of a start tag's attribute text (any case, quoted or
// not), trimmed and lower-cased; empty when absent.
QString styled_box_attr(const QString& attrs, const QString& name);
// Whether a saved table start tag's attributes are a box's.
bool is_styled_box_table_attrs(const QString& attrs);
// The text lines of a saved box cell: tags, pictures and insert tokens dropped, entities decoded,
// lines trimmed and empty ones left out.
QStringList styled_box_cell_lines(const QString& cell_html);
// Text with every kind of line end (CR LF, CR, the Unicode paragraph and line separators) as LF.
QString one_line_breaks(QString text);
