#include "writer/compass_text_edit.h"

CompassTextEdit::CompassTextEdit(int min_lines, std::function<void(CompassTextEdit&)> commit, QWidget* parent)
    : GrowingTextEdit(min_lines, parent), commit_(std::move(commit))
{
    setTabChangesFocus(true);
}

void CompassTextEdit::commit_if_changed()
{
    if (!document()->isModified())
        return;
    commit_(*this);
    document()->setModified(false);
}

void CompassTextEdit::focusInEvent(QFocusEvent* event)
{
    GrowingTextEdit::focusInEvent(event);
    emit focused();
}

void CompassTextEdit::focusOutEvent(QFocusEvent* event)
{
    GrowingTextEdit::focusOutEvent(event);
    commit_if_changed();
}
