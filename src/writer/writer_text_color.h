// The colour of the writer's text. The editor's palette is the only authority: an explicit colour
// stored in a character format (by older versions, or pasted in) would outrank it and keep
// gray text gray after the writer chose black.
#pragma once

#include <QColor>

class QTextDocument;
class QTextEdit;

// Gives `editor` the text colour through its palette and a widget style sheet (which outranks the
// application's), and removes every explicit foreground colour from its text, its paragraphs'
// character formats and its typing format, as one edit that leaves the modified flag and the
// editor's signals alone. Returns whether any stored colour was removed.
bool apply_editor_text_color(QTextEdit& editor, const QColor& colour);
// Removes every explicit foreground colour from the text and its paragraphs' character formats, as
// one edit; nothing is edited when there is none. Returns whether any was removed.
bool strip_text_colours(QTextDocument& document);
