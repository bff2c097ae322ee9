/*
 * Attaches a PendingEdit to each line editor it creates once a register is set, marks it when the
 * user types, and clears it when the editor's text is written to the model.
 */
#include "widgets/pending_line_delegate.h"

#include "model/pending_edits.h"

#include <QLineEdit>

QWidget* PendingLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Editors of other kinds, such as spin boxes, are returned as the base class made them.
    if (!line || !pending_)
        return editor;
    // commitData is the view's way to take an editor's text while the editor stays open.
    auto* self = const_cast<PendingLineDelegate*>(this);
    auto* waiting = new PendingEdit(*pending_, *line, [self, line] { emit self->commitData(line); });
    // textEdited fires for typing but not for setText, so loading the model's value into the
    // editor does not count as waiting text.
    connect(line, &QLineEdit::textEdited, waiting, &PendingEdit::mark_waiting);
    return editor;
}

void PendingLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Found as a direct child of the editor, and told to forget before the model changes. Editors
    // made without a register have none.
    if (auto* waiting = editor->findChild<PendingEdit*>(QString(), Qt::FindDirectChildrenOnly))
        waiting->forget();
    QStyledItemDelegate::setModelData(editor, model, index);
}

#include "moc_pending_line_delegate.cpp"
