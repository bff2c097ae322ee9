/*
 * Rebuilds a selection in a scratch document, block by block, and returns that document's HTML. A
 * first pass only looks for tables, so nothing is built when one is touched; the second gives each
 * new block its shape, its clipped runs and its list.
 */
#include "writer/book_copy_html.h"

#include "writer/block_fragments.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// Copies the part of `source` between `from` and `to` (document positions) to the end of
// `scratch`, run by run; each object-replacement character of an image run becomes the image.
void copy_runs(const QTextBlock& source, int from, int to, QTextCursor& scratch)
{
    const QString text = source.text();
    for (const BlockFragment& run : _snapshot_block_fragments(source)) {
        // A run at 10 with length 8, under a selection from 14 to 30, is cut to 14 up to 18.
        const int start = std::max(run.position, from);
        const int end = std::min(run.position + run.length, to);
        if (start >= end)
            continue;
        const QString part = text.mid(start - source.position(), end - start);
        if (!run.format.isImageFormat()) {
            scratch.insertText(part, run.format);
            continue;
        }
        // Equal pictures side by side can share one run, so one is inserted per character.
        for (const QChar c : part)
            if (c == QChar::ObjectReplacementCharacter)
                scratch.insertImage(run.format.toImageFormat());
    }
}

}  // namespace

std::optional<QString> _faithful_selection_html(const QTextCursor& cursor)
{
    if (!cursor.hasSelection() || !cursor.document())
        return std::nullopt;
    const QTextDocument& source = *cursor.document();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextBlock first = source.findBlock(from);
    const QTextBlock last = source.findBlock(to);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (QTextCursor(block).currentTable())
            return std::nullopt;
        if (block == last)
            break;
    }

    QTextDocument scratch;
    QTextCursor out(&scratch);
    QHash<const QTextList*, QTextList*> scratch_lists;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // The scratch document starts with one empty block, which the first paragraph fills. The
        // empty formats keep later blocks from inheriting the preceding heading or list.
        if (block != first)
            out.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextBlockFormat shape;
        shape.setHeadingLevel(block.blockFormat().headingLevel());
        shape.setAlignment(block.blockFormat().alignment());
        out.setBlockFormat(shape);
        // The length includes the separator, hence the -1: a block at 20 with length 6 has text
        // from 20 to 25.
        copy_runs(block, std::max(from, block.position()), std::min(to, block.position() + block.length() - 1), out);
        if (const QTextList* list = block.textList()) {
            // Items of one source list join one scratch list, so their numbering runs on.
            if (QTextList* joined = scratch_lists.value(list))
                joined->add(out.block());
            else
                scratch_lists.insert(list, out.createList(list->format()));
        }
        if (block == last)
            break;
    }
    return scratch.toHtml();
}
