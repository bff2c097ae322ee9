// Where comments sit in a document: the runs of characters that carry one comment id, the
// document's text as comments quote it, and finding a stored record's text again.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextCursor;
class QTextDocument;
struct CommentRecord;

struct CommentRun {
    int start = 0;
    int end = 0;
    QString id;

    bool operator==(const CommentRun&) const = default;
};

struct CommentRange {
    int start = 0;
    int end = 0;

    bool operator==(const CommentRange&) const = default;
};

// The maximal stretches of characters carrying one comment id, in document order. A run that
// reaches the end of its paragraph takes the paragraph break, and goes on into the next
// paragraph (over empty ones too) when that starts with the same id. Ends stay below the
// document's character count.
QList<CommentRun> comment_runs(const QTextDocument& document);

// The document's text with every paragraph break as a line feed; offsets are document positions.
QString comment_text(const QTextDocument& document);

// Where a stored record's run lies in a document whose `comment_text` is `text`: its offsets
// when they still cover its anchor text (or when it has none), else the occurrence of the anchor
// text nearest its stored start, else its offsets, clamped to the document. No value when nothing
// non-empty is left. The caller reads the text once for all its records.
std::optional<CommentRange> resolve_comment_range(const QString& text, const CommentRecord& record);

// The id carried by the character at `position`; at a paragraph's end, that of the format there.
// Empty for none and for a position outside the document.
QString comment_id_at(const QTextDocument& document, int position);

// Marks the range with the comment `id` over the characters' other formats.
void mark_comment(QTextCursor& cursor, const CommentRange& range, const QString& id);
// Marks the run of every record found again in the cursor's document; the ids of those marked.
QStringList mark_comment_records(QTextCursor& cursor, const QList<CommentRecord>& records);
// Takes the comment `id` off every character that carries it, in one edit, keeping all their
// other formats.
void unmark_comment(QTextDocument& document, const QString& id);
