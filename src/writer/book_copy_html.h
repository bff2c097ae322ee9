// The HTML a copy out of a book editor carries. Qt's own copy of a selection loses the first
// paragraph's heading level (and puts an empty paragraph before a selected list) unless the
// selection starts at the top of the document, so the selection is rebuilt paragraph by paragraph.
#pragma once

#include <QString>

#include <optional>

class QTextCursor;

// The selection of `cursor` with each paragraph's text, character formats, images, heading level,
// alignment and list; none when nothing is selected or the selection touches a table, where
// Qt's own HTML stays in use.
std::optional<QString> _faithful_selection_html(const QTextCursor& cursor);
