#include "writer/compass_text_edit.h"

#include "model/pending_edits.h"

#include <QTextDocument>

CompassTextEdit::CompassTextEdit(int min_lines, PendingEdits& pending, std::function<void(CompassTextEdit&)> commit,
                                 QWidget* parent)
    : GrowingTextEdit(min_lines, parent), commit_(std::move(commit)), pending_(new PendingEdit(pending, *this, [this] {
          commit_(*this);
          document()->setModified(false);
      }))
{
    setTabChangesFocus(true);
    // The document's modified flag says whether words wait. Setting the text raises the flag and
    // clears it unannounced, so the loader says when it is done (mark_loaded).
    connect(document(), &QTextDocument::modificationChanged, pending_, [this](bool modified) {
        if (modified)
            pending_->mark_waiting();
        else
            pending_->forget();
    });
}

void CompassTextEdit::mark_loaded()
{
    document()->setModified(false);
    pending_->forget();
}

void CompassTextEdit::commit_if_changed() { pending_->store_now(); }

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

#include "moc_compass_text_edit.cpp"
