/*
 * Searches the document's plain text and turns each hit into a cursor range, given both to the
 * search selection layer and to the caller.
 */
#include "writer/search_marks.h"

#include "writer/extra_selection_layers.h"

#include <QTextDocument>
#include <QTextEdit>

namespace {

const QColor SEARCH_HIGHLIGHT(0xff, 0xea, 0xa3);

}  // namespace

QList<QTextCursor> mark_search_matches(QTextEdit& editor, const QString& term)
{
    // An empty term matches at every offset and would never move the loop below forward.
    if (term.isEmpty()) {
        set_selection_layer(editor, SelectionLayer::Search, {});
        return {};
    }
    QTextDocument* document = editor.document();
    // Plain-text offsets are document positions: every separator is one character there too.
    const QString text = document->toPlainText();
    QTextCharFormat highlight;
    highlight.setBackground(SEARCH_HIGHLIGHT);
    QList<QTextEdit::ExtraSelection> selections;
    QList<QTextCursor> matches;
    // The search resumes behind the whole match: "aa" in "aaaa" is found at 0 and 2, not at 1.
    for (qsizetype from = text.indexOf(term, 0, Qt::CaseInsensitive); from >= 0;
         from = text.indexOf(term, from + term.size(), Qt::CaseInsensitive)) {
        QTextCursor match(document);
        match.setPosition(int(from));
        match.setPosition(int(from + term.size()), QTextCursor::KeepAnchor);
        selections.append({match, highlight});
        matches.append(match);
    }
    set_selection_layer(editor, SelectionLayer::Search, selections);
    return matches;
}
