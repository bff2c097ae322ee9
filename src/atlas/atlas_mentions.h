// Where the story's text names an Atlas item: the names searched for, the one pattern that finds
// them, and the excerpts around what it finds. Plain functions over text, safe on any thread.
#pragma once

#include <QRegularExpression>
#include <QStringList>

#include <optional>

// Words of context on each side of a mention in its excerpt.
inline constexpr int MENTION_CONTEXT_WORDS = 22;

// The item's name and every comma-separated part of its other names, without markup, trimmed,
// inner white space as single blanks; empty ones dropped, and repeats dropped ignoring case with
// the first kept.
QStringList mention_terms(const QString& name, const QString& nicknames);

// The terms taken literally, longest first, matching in any letter case and only where no ASCII
// letter or digit stands right before or after; none without terms.
std::optional<QRegularExpression> mention_pattern(const QStringList& terms);

// The text a scene's mentions are searched in: its book and screenplay texts, each read for its
// words as rich text when it holds a "<", joined by a blank line.
QString mention_plain_text(const QString& book_html, const QString& screenplay_html);

// The excerpts of `plain_text` around the pattern's matches, as rich text. The text is taken as
// words split at white space and joined by single blanks, so a name of several words matches across
// a line break. Each match keeps MENTION_CONTEXT_WORDS words on either side; windows that touch or
// overlap become one excerpt. The words are escaped, each match is bold, and "…" marks a cut.
QStringList mention_excerpts(const QString& plain_text, const QRegularExpression& pattern);
