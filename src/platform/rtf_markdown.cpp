/*
 * Rewrites the blocks in place, in one pass over them. Links are reduced in every block, table
 * cells included; only paragraphs go further. A paragraph is then dropped as a reference
 * definition, split into several list items, turned into a single item, or kept as it is, and the
 * first of these that fits wins.
 */
#include "platform/rtf_markdown.h"

#include <QRegularExpression>

namespace {

// Bounded, so that text full of brackets costs time in proportion to its length.
const QRegularExpression INLINE_LINK(QStringLiteral("\\[([^\\]\\n]{0,1000})\\]\\([^)\\n]{0,2000}\\)"));
const QRegularExpression REFERENCE_LINK(QStringLiteral("\\[([^\\]\\n]{0,1000})\\]\\[[^\\]\\n]{0,1000}\\]"));
const QRegularExpression REFERENCE_DEFINITION(QStringLiteral("^\\s*\\[[^\\]]{1,1000}\\]:\\s+\\S"));
// The look-behind wants white space or punctuation before the number, so the "2" of "v2. " is no
// marker; the white space wanted after it keeps "1.5" whole.
const QRegularExpression NUMBER_MARKER(QStringLiteral("(?:^|(?<=[\\s.!?:;,)]))(\\d{1,3})[.)]\\s"));
// A star counts only at the start of the text or after punctuation, so the one in "2 * 3" is left
// alone.
const QRegularExpression STAR_MARKER(QStringLiteral("(?:^|(?<=[.!?:;,)])\\s*)\\*\\s"));
const QRegularExpression LEADING_NUMBER(QStringLiteral("^\\s*\\d{1,3}[.)]\\s+"));
const QRegularExpression LEADING_BULLET(QStringLiteral("^\\s*[*\\-+\\x{2022}]\\s+"));

void reduce_links(RtfRuns& runs)
{
    // Each run is matched by itself, so a link's text keeps the look of its run.
    for (RtfRun& run : runs) {
        if (!run.text.contains(u'['))
            continue;
        run.text.replace(INLINE_LINK, QStringLiteral("\\1"));
        run.text.replace(REFERENCE_LINK, QStringLiteral("\\1"));
    }
}

RtfRuns plain_runs(const QString& text) { return {RtfRun{text}}; }

// `start` is where the marker itself begins and `end` is just past its white space, so an item's
// text runs from one marker's `end` to the next one's `start`.
struct Marker {
    qsizetype start;
    qsizetype end;
};

// The markers of a list run together in one paragraph: numbers counting up from 1, or stars.
QList<Marker> run_together_markers(const QString& text)
{
    QList<Marker> numbers;
    int expected = 1;
    for (auto it = NUMBER_MARKER.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A number out of turn stays part of the text: "1. a 3. b 2. c" gives the markers 1 and 2,
        // and the first item reads "a 3. b".
        if (match.captured(1).toInt() != expected)
            continue;
        ++expected;
        numbers.append({match.capturedStart(1), match.capturedEnd()});
    }
    if (numbers.size() >= 2)
        return numbers;
    QList<Marker> stars;
    for (auto it = STAR_MARKER.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The match can begin with the white space before the star, so the star is looked up to
        // get the marker's true start.
        const qsizetype star = text.indexOf(u'*', match.capturedStart());
        stars.append({star, match.capturedEnd()});
    }
    return stars.size() >= 2 ? stars : QList<Marker>{};
}

// The paragraph as an introduction and its list items, or nothing when it is no such list.
std::optional<QList<RtfBlock>> split_run_together_list(const RtfBlock& paragraph)
{
    // Markers are positions in the joined text, not in the runs, so the pieces come out as plain
    // runs without bold, italic or underline. "Buy: 1. Milk 2. Eggs" has the markers 5 to 8 and 13
    // to 16, which gives the paragraph "Buy:" and the numbered items "Milk" and "Eggs".
    const QString text = paragraph.text();
    const QList<Marker> markers = run_together_markers(text);
    if (markers.isEmpty())
        return std::nullopt;
    const bool ordered = text[markers.first().start].isDigit();
    QList<RtfBlock> pieces;
    if (const QString intro = text.first(markers.first().start).trimmed(); !intro.isEmpty())
        pieces.append({RtfBlock::Kind::Paragraph, plain_runs(intro)});
    int items = 0;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const qsizetype end = i + 1 < markers.size() ? markers[i + 1].start : text.size();
        const QString item = text.mid(markers[i].end, end - markers[i].end).trimmed();
        if (item.isEmpty())
            continue;
        pieces.append({RtfBlock::Kind::ListItem, plain_runs(item), ordered});
        ++items;
    }
    // Markers with nothing after them make no item; when fewer than two items remain, the caller
    // keeps the paragraph whole, with its formatting.
    if (items < 2)
        return std::nullopt;
    return pieces;
}

// A paragraph that starts with a list marker becomes an item of that list.
void turn_into_list_item(RtfBlock& paragraph)
{
    const QString text = paragraph.text();
    for (const auto& [pattern, ordered] : {std::pair{&LEADING_NUMBER, true}, std::pair{&LEADING_BULLET, false}}) {
        const QRegularExpressionMatch match = pattern->match(text);
        if (!match.hasMatch())
            continue;
        // Both patterns are anchored at the start, so the length of the match is exactly what to
        // cut, white space before the marker included.
        remove_leading_text(paragraph.runs, match.capturedLength());
        paragraph.kind = RtfBlock::Kind::ListItem;
        paragraph.ordered = ordered;
        return;
    }
}

}  // namespace

void apply_multimarkdown(QList<RtfBlock>& blocks)
{
    QList<RtfBlock> result;
    result.reserve(blocks.size());
    for (RtfBlock& block : blocks) {
        reduce_links(block.runs);
        for (QList<RtfRuns>& row : block.rows)
            for (RtfRuns& cell : row)
                reduce_links(cell);
        if (block.kind != RtfBlock::Kind::Paragraph) {
            result.append(std::move(block));
            continue;
        }
        const QString text = block.text();
        if (REFERENCE_DEFINITION.match(text).hasMatch())
            continue;
        // Must come before the single marker is tried, or "1. Milk 2. Eggs" would become one item
        // reading "Milk 2. Eggs".
        if (std::optional<QList<RtfBlock>> pieces = split_run_together_list(block)) {
            result.append(*pieces);
            continue;
        }
        turn_into_list_item(block);
        result.append(std::move(block));
    }
    blocks = std::move(result);
}
