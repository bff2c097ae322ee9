// An editor of the compass that grows with its text instead of scrolling, and hands its text
// over when it loses the focus, or earlier when the project is about to be saved or closed: its
// unhanded text is a pending edit, which keeps the project unsaved meanwhile.
#pragma once

#include "widgets/growing_text_edit.h"

#include <functional>

class PendingEdit;
class PendingEdits;

class CompassTextEdit : public GrowingTextEdit {
    Q_OBJECT
public:
    // `commit` receives the editor when its text changed since it was loaded or last committed.
    CompassTextEdit(int min_lines, PendingEdits& pending, std::function<void(CompassTextEdit&)> commit,
                    QWidget* parent = nullptr);

    // The text just set is the stored one: nothing waits to be handed over.
    void mark_loaded();
    // Hands an unsaved change over now; nothing when the text is as loaded.
    void commit_if_changed();

signals:
    void focused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void(CompassTextEdit&)> commit_;
    PendingEdit* pending_;
};
