// The comment entries of an editor's context menu: add a comment over the selection, and edit
// or delete the comment under the click.
#pragma once

class QMenu;
class QPoint;
class QTextEdit;
class QWidget;

// Adds the entries that apply at `viewport_pos` (the click in the editor's viewport), followed by
// a separator; the dialogs open over `dialog_parent`, else over the editor. False, and nothing
// added, for an editor without comments.
bool add_comment_menu_actions(QMenu& menu, QTextEdit& editor, const QPoint& viewport_pos,
                              QWidget* dialog_parent = nullptr);
