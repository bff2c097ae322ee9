/*
 * Decides which comment entries a context menu gets, while the comment work itself waits until one
 * is picked. Each entry is connected to a lambda that copies what it needs, since the function has
 * long returned by then. The manager is the context object of these connections, so Qt drops them
 * if it is destroyed. A completed action ends in `changed`, which marks the document modified if
 * the editor still exists.
 */
#include "writer/comment_menu.h"

#include "writer/comment_dialog.h"
#include "writer/comment_manager.h"

#include <QMenu>
#include <QPointer>
#include <QTextEdit>

bool add_comment_menu_actions(QMenu& menu, QTextEdit& editor, const QPoint& viewport_pos, QWidget* dialog_parent)
{
    CommentManager* manager = manager_for(editor);
    if (!manager)
        return false;
    QWidget* parent = dialog_parent ? dialog_parent : &editor;
    const QPointer<QTextEdit> guard(&editor);
    const auto changed = [guard] {
        if (guard)
            guard->document()->setModified(true);
    };
    bool added = false;
    if (editor.textCursor().hasSelection()) {
        QObject::connect(menu.addAction(QObject::tr("Add Comment…")), &QAction::triggered, manager,
                         [manager, guard, parent, changed] {
                             // The editor can be destroyed while the dialog is open, so the guard
                             // is tested after it returns, before the cursor is read.
                             const std::optional<CommentData> data =
                                 CommentDialog::run(parent, {}, QObject::tr("Add Comment"));
                             if (data && guard && manager->add_comment(guard->textCursor(), *data))
                                 changed();
                         });
        added = true;
    }
    const QString id = manager->comment_id_at_point(viewport_pos);
    // The lambda below keeps this copy, so the edit dialog opens with the comment as it stood when
    // the menu was built.
    if (const std::optional<CommentData> current = manager->data_for(id)) {
        QObject::connect(menu.addAction(QObject::tr("Edit Comment…")), &QAction::triggered, manager,
                         [manager, id, current, parent, changed] {
                             if (const auto data = CommentDialog::run(parent, *current, QObject::tr("Edit Comment"))) {
                                 manager->edit_comment(id, *data);
                                 changed();
                             }
                         });
        QObject::connect(menu.addAction(QObject::tr("Delete Comment")), &QAction::triggered, manager,
                         [manager, id, changed] {
                             manager->delete_comment(id);
                             changed();
                         });
        added = true;
    }
    if (added)
        menu.addSeparator();
    return added;
}
