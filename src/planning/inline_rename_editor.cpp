/*
 * Swaps a label for a line editor and back again. Return, a lost focus, Escape and the pending
 * edit's callback all end in finish(), where the first call wins. The label and its row are held
 * by reference, so both must outlive the edit.
 */
#include "planning/inline_rename_editor.h"

#include "model/pending_edits.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

InlineRenameEditor::InlineRenameEditor(QLabel& label, QBoxLayout& row, const QString& text, PendingEdits& pending,
                                       Finished finished)
    : QLineEdit(text), label_(label), row_(row), finished_(std::move(finished)),
      pending_(new PendingEdit(pending, *this, [this] { finish(false); }))
{
    // textEdited comes from typing only, not from setText(), so an untouched name doesn't wait.
    connect(this, &QLineEdit::textEdited, pending_, &PendingEdit::mark_waiting);
}

InlineRenameEditor* InlineRenameEditor::open(QLabel& label, QBoxLayout& row, const QString& text,
                                             const QString& text_colour, PendingEdits& pending, Finished finished)
{
    auto* editor = new InlineRenameEditor(label, row, text, pending, std::move(finished));
    editor->setFont(label.font());
    editor->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; padding: 0px; margin: 0px; }")
            .arg(text_colour));
    editor->setMinimumWidth(label.width());
    editor->setAcceptDrops(false);
    editor->selectAll();
    row.insertWidget(row.indexOf(&label), editor, 1, Qt::AlignVCenter);
    label.hide();
    // Losing the focus ends the edit too.
    connect(editor, &QLineEdit::editingFinished, editor, [editor] { editor->finish(false); });
    editor->setFocus();
    return editor;
}

void InlineRenameEditor::finish(bool cancelled)
{
    // Set before anything else, because hiding the focused editor can emit editingFinished and
    // call this again.
    if (std::exchange(done_, true))
        return;
    pending_->forget();
    row_.removeWidget(this);
    label_.show();
    hide();
    // Deferred, as the call may come from the editor's own signal or key handler; text() below
    // still works.
    deleteLater();
    finished_(text(), cancelled);
}

void InlineRenameEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(true);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

#include "moc_inline_rename_editor.cpp"
