#include "writer/document_range.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

std::unique_ptr<QTextDocument> document_range(const QTextDocument& document, int from, int to)
{
    // Through HTML rather than clone(): a clone can gain an empty paragraph at either end, which
    // would shift every position.
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(document.defaultFont());
    copy->setDocumentMargin(document.documentMargin());
    copy->setHtml(document.toHtml());
    const int last = std::max(0, copy->characterCount() - 1);
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    QTextCursor cursor(copy.get());
    cursor.setPosition(to);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (from > 0) {
        // Removing whole paragraphs before the stretch would leave its first paragraph with the
        // format of the document's first one.
        const QTextBlock first = copy->findBlock(from);
        const QTextBlockFormat block_format = first.blockFormat();
        const QTextCharFormat block_char_format = first.charFormat();
        cursor.setPosition(0);
        cursor.setPosition(from, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setPosition(0);
        cursor.setBlockFormat(block_format);
        cursor.setBlockCharFormat(block_char_format);
    }
    return copy;
}
