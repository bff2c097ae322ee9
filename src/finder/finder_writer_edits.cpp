#include "finder/finder_writer_edits.h"

#include "platform/guarded.h"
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
            caret.setPosition(caret.selectionStart());
            script.setTextCursor(caret);
            script.ensureCursorVisible();
        }
    });
}

QList<QTextEdit*> FinderWriterEdits::_active_writer_targets() const
{
    WriterPage* page = writer_.page();
    if (!page || !writer_.current_scene())
        return {};
    if (writer_.current_writer_mode() == QLatin1String("Script"))
        return {page->screenplay_editor};
    return {page->book_editor->editor};
}

bool FinderWriterEdits::replace_next(const QString& term, const QString& replacement)
{
    for (QTextEdit* target : _active_writer_targets()) {
        QTextDocument* document = target->document();
        QTextCursor match = document->find(term, target->textCursor().selectionEnd());
        if (match.isNull())
            match = document->find(term, 0);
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
    for (QTextEdit* target : _active_writer_targets()) {
        QTextDocument* document = target->document();
        QTextCursor match = document->find(term, 0);
        if (match.isNull())
            continue;
        before_editing(*target);
        QTextCursor step(document);
        step.beginEditBlock();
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
    WriterPage* page = writer_.page();
    if (&target == page->book_editor->editor)
        page->book_editor->scroll_caret_into_view();
    else
        target.ensureCursorVisible();
    writer_._flush_writer_editors();
}
