// What the Finder does in the Writer's editors: marking a term's occurrences, and replacing them in
// the text the writer can see (the book editor, or the script editor in Script mode, or the blocks
// of a chapter, act or book shown at once). Waiting edits are stored first; each replace is one
// step of its editor's own undo, and the edited text is stored into its scene at once, so the
// project counts it as changed.
#pragma once

#include <QList>
#include <QString>

class QTextEdit;
class WriterController;

class FinderWriterEdits {
public:
    explicit FinderWriterEdits(WriterController& writer) : writer_(writer) {}

    // Marks the term in the book and script editors and in the shown continuous view's blocks;
    // with `jump`, the caret of each goes to the first occurrence and shows. An empty term clears
    // the marks.
    void _highlight_in_writer(const QString& term, bool jump = true);
    void clear_highlights() { _highlight_in_writer({}, false); }

    // Whether the Writer shows a scene whose text a replace can change.
    bool has_writer_text() const;

    // Replaces the next occurrence after the writer's caret: in the editor holding it, then in the
    // editors that follow, then round from the first (from the start of the caret's editor last);
    // the caret ends after the replacement, in view and focused. False when no editor holds the
    // term.
    bool replace_next(const QString& term, const QString& replacement);
    // Replaces every occurrence in every target, each target in one undo step; the number
    // replaced. A replacement that contains the term is not replaced again.
    int replace_all(const QString& term, const QString& replacement);

private:
    // The editors a replace of `term` acts on, in reading order: what the writer sees of the
    // current mode.
    QList<QTextEdit*> _active_writer_targets(const QString& term) const;
    // Before a change to the script editor, whose undo keeps snapshots of its own.
    void before_editing(QTextEdit& target) const;
    // After a change: the caret shows, and the scene takes the text now.
    void after_editing(QTextEdit& target) const;

    WriterController& writer_;
};
