/*
 * Translates between stored comment records and the id that characters carry in their format. To
 * mark a document, its text is read once, each record is resolved to a range in it, and the id is
 * merged into the formats there. In the other direction, `comment_runs` walks the fragments and
 * joins neighbours with the same id. Marking changes formats and never text, so ranges resolved
 * against that one reading stay valid throughout.
 */
#include "writer/comment_runs.h"

#include "writer/block_fragments.h"
#include "writer/comment_record.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString id_of(const QTextCharFormat& format) { return format.property(COMMENT_ID_PROPERTY).toString(); }

}  // namespace

QList<CommentRun> comment_runs(const QTextDocument& document)
{
    QList<CommentRun> runs;
    std::optional<CommentRun> open;
    int reach = -1;  // where the open run may go on: right after it, or past empty paragraphs
    const auto close = [&] {
        if (open)
            runs.append(*open);
        open.reset();
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int block_end = block.position() + block.length() - 1;  // the paragraph break
        // An empty paragraph has no fragment to carry an id, so it only moves `reach` and leaves
        // the run's end alone. Take "ab", an empty paragraph and "cd", with "ab" marked: its run
        // is 0 to 3 and `reach` becomes 4. If "cd" at 4 has the same id, the run goes on to 6; if
        // not, it stays 0 to 3.
        if (block.length() == 1 && open && reach == block.position()) {
            reach = block_end + 1;
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            const QString id = id_of(fragment.charFormat());
            // Qt splits fragments wherever any format differs, so a half-bold comment arrives in
            // pieces. The same id starting exactly at `reach` keeps them one run; a gap, another
            // id or no id closes it.
            if (open && (id != open->id || fragment.position() != reach))
                close();
            if (id.isEmpty())
                continue;
            if (!open)
                open = CommentRun{fragment.position(), fragment.position(), id};
            open->end = fragment.position() + fragment.length();
            if (open->end == block_end)
                ++open->end;
            reach = open->end;
        }
    }
    close();
    const int last = document.characterCount() - 1;
    // The character count includes the last paragraph's break, which a run may have taken above.
    // In a document holding just a marked "ab" the count is 3, so an end of 3 is cut back to 2.
    for (CommentRun& run : runs)
        run.end = std::min(run.end, last);
    return runs;
}

QString comment_text(const QTextDocument& document)
{
    // The raw text keeps non-breaking spaces, which `toPlainText` would turn into ordinary ones.
    // The replacement is one character for one, so offsets do not shift.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

std::optional<CommentRange> resolve_comment_range(const QString& text, const CommentRecord& record)
{
    const int last = int(text.size());  // the document's character count less one
    const int start = std::clamp(record.start, 0, last);
    // Clamping from `start` upwards turns reversed offsets into an empty range, which counts as no
    // range at all.
    const int end = std::clamp(record.end, start, last);
    const std::optional<CommentRange> clamped =
        end > start ? std::optional<CommentRange>(CommentRange{start, end}) : std::nullopt;
    if (record.anchor_text.isEmpty())
        return clamped;
    if (text.mid(start, end - start) == record.anchor_text)
        return clamped;
    std::optional<int> nearest;
    // The search moves on by one character, so overlapping occurrences are tried too. On a tie the
    // earlier one stays: with a stored start of 10, matches at 4 and 16 are both 6 away and 4
    // wins. Distances are taken at 64 bits, as an extreme stored start could overflow an int.
    for (qsizetype at = text.indexOf(record.anchor_text); at >= 0; at = text.indexOf(record.anchor_text, at + 1))
        if (!nearest || std::abs(qint64(at) - record.start) < std::abs(qint64(*nearest) - record.start))
            nearest = int(at);
    if (!nearest)
        return clamped;
    return CommentRange{*nearest, *nearest + int(record.anchor_text.size())};
}

QString comment_id_at(const QTextDocument& document, int position)
{
    if (position < 0 || position >= document.characterCount())
        return {};
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return id_of(fragment.charFormat());
    }
    // The paragraph's end: the format a caret there has, that of the character before it.
    QTextCursor caret(block);
    caret.setPosition(position);
    return id_of(caret.charFormat());
}

void mark_comment(QTextCursor& cursor, const CommentRange& range, const QString& id)
{
    QTextCharFormat mark;
    mark.setProperty(COMMENT_ID_PROPERTY, id);
    cursor.setPosition(range.start);
    cursor.setPosition(range.end, QTextCursor::KeepAnchor);
    // A character holds one id only, so where ranges overlap the later mark replaces the earlier
    // one.
    cursor.mergeCharFormat(mark);
}

QStringList mark_comment_records(QTextCursor& cursor, const QList<CommentRecord>& records)
{
    // Runs of one comment share its id, so an id can appear here more than once.
    QStringList marked;
    const QString text = comment_text(*cursor.document());
    for (const CommentRecord& record : records) {
        const std::optional<CommentRange> range = resolve_comment_range(text, record);
        if (!range)
            continue;
        mark_comment(cursor, *range, record.id);
        marked.append(record.id);
    }
    return marked;
}

void unmark_comment(QTextDocument& document, const QString& id)
{
    // Changing formats during the walk would merge fragments under it: record, then apply.
    QList<BlockFragment> marked;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (BlockFragment& fragment : _snapshot_block_fragments(block))
            if (id_of(fragment.format) == id) {
                fragment.format.clearProperty(COMMENT_ID_PROPERTY);
                marked.append(fragment);
            }
    if (marked.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const BlockFragment& fragment : marked) {
        cursor.setPosition(fragment.position);
        cursor.setPosition(fragment.position + fragment.length, QTextCursor::KeepAnchor);
        // The whole format is set rather than merged, because a merge cannot remove a property.
        // The recorded positions still hold, since no text has moved.
        cursor.setCharFormat(fragment.format);
    }
    cursor.endEditBlock();
}
