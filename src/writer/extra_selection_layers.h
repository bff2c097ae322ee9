// An editor's extra selections come from more than one owner: the search marks and the comment
// tint. Each owner sets only its own layer, and the editor shows the search marks with the tint
// after them, so clearing the marks leaves the tint.
#pragma once

#include <QList>
#include <QTextEdit>

enum class SelectionLayer { Search, Comments };

// The selections of `layer`; their cursors have followed the edits since they were set.
QList<QTextEdit::ExtraSelection> selection_layer(const QTextEdit& editor, SelectionLayer layer);
// Replaces `layer` of the editor's extra selections and shows every layer.
void set_selection_layer(QTextEdit& editor, SelectionLayer layer, const QList<QTextEdit::ExtraSelection>& selections);
