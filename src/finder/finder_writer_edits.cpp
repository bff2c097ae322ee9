/*
 * Marks a term in the Writer's editors and replaces it in the ones that show the current text.
 * Both replace functions get their editors from the same list, which is built after pending edits
 * are written back, and wrap each editor's change between a preparing and a storing call. That
 * order matters: the script editor's snapshot has to precede the change, and the write-back has to
 * follow it.
 */
#include "finder/finder_writer_edits.h"

#include "platform/guarded.h"
#include "writer/aggregate_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/search_marks.h"
#include "writer/writer_controller.h"

#include <QLoggingCategory>
#include <QTextDocument>

Q_LOGGING_CATEGORY(lcFinderEdits, "finder.edits")

namespace {

// The replacement takes the format of the replaced run's first character.
void replace_match(QTextCursor& match, const QString& replacement)
{
    QTextCursor first(match.document());
    // A cursor's character format is that of the character before it, so the cursor stands one
    // past the start; at the start itself it would report the format of the text in front of the
    // match.
    first.setPosition(match.selectionStart() + 1);
    match.insertText(replacement, first.charFormat());
}

}  // namespace

void FinderWriterEdits::_highlight_in_writer(const QString& term, bool jump)
{
    WriterPage* page = writer_.page();
    if (!page)
        return;
    guarded(lcFinderEdits(), "Finder: highlighting in the book editor failed:",
            [&] { page->book_editor->highlight_matches(term, jump); });
    guarded(lcFinderEdits(), "Finder: highlighting in the script editor failed:", [&] {
        ScreenplayEdit& script = *page->screenplay_editor;
        const QList<QTextCursor> matches = mark_search_matches(script, term);
        if (jump && !matches.isEmpty()) {
            QTextCursor caret = matches.first();
            // Setting the position drops the selection, leaving a bare caret in front of the
            // match.
            caret.setPosition(caret.selectionStart());
            script.setTextCursor(caret);
            script.ensureCursorVisible();
        }
    });
    if (writer_.continuous_view_shown())
        guarded(lcFinderEdits(), "Finder: highlighting in the continuous view failed:",
                [&] { writer_.aggregate_view()->highlight_matches(term, jump); });
}

bool FinderWriterEdits::has_writer_text() const { return writer_.page() && writer_.current_scene(); }

QList<QTextEdit*> FinderWriterEdits::_active_writer_targets(const QString& term) const
{
    if (!has_writer_text())
        return {};
    // The text the writer sees may still wait in an editor or a block.
    writer_.write_back_all_editors();
    return writer_.shown_text_editors(term);
}

bool FinderWriterEdits::replace_next(const QString& term, const QString& replacement)
{
    const QList<QTextEdit*> targets = _active_writer_targets(term);
    // An active editor that is not among the targets gives -1, which becomes 0: the search then
    // begins with the first editor.
    const qsizetype start = std::max<qsizetype>(0, targets.indexOf(writer_.active_text_editor()));
    // One step past the last editor comes back to the caret's editor, to search it from its start.
    for (qsizetype step = 0; step <= targets.size() && !targets.isEmpty(); ++step) {
        // With three targets and the caret in the second, the order is 1, 2, 0 and 1 again.
        QTextEdit* target = targets.at((start + step) % targets.size());
        // The first look starts behind the caret or selection. As the caret is left after the
        // replacement, repeated calls move forward through the text.
        QTextCursor match = target->document()->find(term, step == 0 ? target->textCursor().selectionEnd() : 0);
        if (match.isNull())
            continue;
        before_editing(*target);
        replace_match(match, replacement);
        target->setTextCursor(match);
        after_editing(*target);
        target->setFocus();
        return true;
    }
    return false;
}

int FinderWriterEdits::replace_all(const QString& term, const QString& replacement)
{
    int replaced = 0;
    for (QTextEdit* target : _active_writer_targets(term)) {
        QTextDocument* document = target->document();
        QTextCursor match = document->find(term, 0);
        // Passed over before the snapshot, so an editor without the term gains no undo step and is
        // not stored.
        if (match.isNull())
            continue;
        before_editing(*target);
        // The edit block belongs to the document, so changes made through the `match` cursors join
        // it although another cursor opened it.
        QTextCursor step(document);
        step.beginEditBlock();
        // After the insertion `match` stands behind the new text, and the search goes on from
        // there. Replacing "a" with "aa" therefore ends instead of finding its own output.
        for (; !match.isNull(); match = document->find(term, match.position())) {
            replace_match(match, replacement);
            ++replaced;
        }
        step.endEditBlock();
        after_editing(*target);
    }
    return replaced;
}

void FinderWriterEdits::before_editing(QTextEdit& target) const
{
    if (auto* script = qobject_cast<ScreenplayEdit*>(&target))
        script->_snapshot();
}

void FinderWriterEdits::after_editing(QTextEdit& target) const
{
    writer_.reveal_caret(target);
    writer_.write_back_all_editors();
}
