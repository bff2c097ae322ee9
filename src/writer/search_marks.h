// The search highlight of the Writer's editors: every occurrence of a term marked in yellow, as
// the project search shows where its matches are.
#pragma once

#include <QList>
#include <QString>
#include <QTextCursor>

class QTextEdit;

// Replaces the editor's search marks (its other extra selections stay) with one highlight per case-insensitive,
// non-overlapping occurrence of `term`, left to right, and returns the marked ranges; none for an empty term.
QList<QTextCursor> mark_search_matches(QTextEdit& editor, const QString& term);
