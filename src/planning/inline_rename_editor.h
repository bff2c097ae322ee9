// The one-line editor that renames a scene or a chapter in place on the planner board: it takes
// the place of the name's label with the label's font and colour. Return, Enter and losing the
// focus finish it, and so does a save or close while a typed name waits in it; Escape finishes it
// as cancelled. It reports exactly once, shows the label again and deletes itself.
#pragma once

#include <QLineEdit>

#include <functional>

class PendingEdit;
class PendingEdits;
class QBoxLayout;
class QLabel;

class InlineRenameEditor : public QLineEdit {
    Q_OBJECT
public:
    // The typed text, and whether the edit was cancelled.
    using Finished = std::function<void(const QString& text, bool cancelled)>;

    // Opens over `label`, which sits in `row`, holding `text` all selected, with the focus; a typed
    // name waits among `pending`.
    static InlineRenameEditor* open(QLabel& label, QBoxLayout& row, const QString& text, const QString& text_colour,
                                    PendingEdits& pending, Finished finished);

    // Ends the edit; later calls do nothing.
    void finish(bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    InlineRenameEditor(QLabel& label, QBoxLayout& row, const QString& text, PendingEdits& pending, Finished finished);

    QLabel& label_;
    QBoxLayout& row_;
    Finished finished_;
    PendingEdit* pending_;
    bool done_ = false;
};
