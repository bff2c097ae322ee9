/*
 * Copies a document of plain paragraphs into value lists and replays them into another document.
 * The lists refer to each other by index: paragraphs and runs name entries of the format list, and
 * runs name stretches of the raw text. Because of that, of() gives up with no snapshot as soon as
 * it meets a format tied to a document object, which an index alone could not recreate.
 */
#include "writer/paragraph_snapshot.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

std::optional<ParagraphSnapshot> ParagraphSnapshot::of(const QTextDocument& document)
{
    // Tables and text frames are child frames of the root frame, so one check rules them out
    // before anything is copied.
    if (!document.rootFrame()->childFrames().isEmpty())
        return std::nullopt;
    ParagraphSnapshot snapshot;
    snapshot.formats_ = document.allFormats();
    // Asked of every run: a format's object index is a search of its properties.
    QList<bool> plain;
    plain.reserve(snapshot.formats_.size());
    for (const QTextFormat& format : std::as_const(snapshot.formats_))
        plain.append(format.objectIndex() == -1);
    // A list item's block format carries the index of its list, so it is not plain. An index
    // outside the list counts as not plain too.
    const auto is_plain = [&plain](int format) { return format >= 0 && format < plain.size() && plain[format]; };
    snapshot.text_ = document.toRawText();
    snapshot.paragraphs_.reserve(document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // first_run is taken before the paragraph's runs are added. Paragraphs with 2, 0 and 1
        // runs get 0, 2 and 2, so the middle one spans nothing.
        const Paragraph paragraph{block.blockFormatIndex(), block.charFormatIndex(), block.userState(),
                                  snapshot.runs_.size()};
        if (!is_plain(paragraph.format) || !is_plain(paragraph.char_format))
            return std::nullopt;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!is_plain(fragment.charFormatIndex()))
                return std::nullopt;
            // A fragment's document position serves as its offset in the raw text, as a paragraph
            // separator takes one character in both.
            snapshot.runs_.append({fragment.position(), fragment.length(), fragment.charFormatIndex()});
        }
        snapshot.paragraphs_.append(paragraph);
    }
    return snapshot;
}

void ParagraphSnapshot::build(QTextDocument& document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype index = 0; index < paragraphs_.size(); ++index) {
        const Paragraph& paragraph = paragraphs_[index];
        const QTextBlockFormat format = formats_[paragraph.format].toBlockFormat();
        const QTextCharFormat char_format = formats_[paragraph.char_format].toCharFormat();
        // An empty document already has one paragraph; inserting another for the first entry would
        // leave a blank one on top.
        if (index == 0) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(char_format);
        } else {
            cursor.insertBlock(format, char_format);
        }
        const qsizetype end = index + 1 < paragraphs_.size() ? paragraphs_[index + 1].first_run : runs_.size();
        for (qsizetype run = paragraph.first_run; run < end; ++run)
            cursor.insertText(text_.mid(runs_[run].start, runs_[run].length),
                              formats_[runs_[run].format].toCharFormat());
    }
    cursor.endEditBlock();
    // The user state belongs to the block and not to its format, so a second walk sets it,
    // matching blocks to paragraphs by order.
    qsizetype index = 0;
    for (QTextBlock block = document.begin(); block.isValid() && index < paragraphs_.size(); block = block.next())
        block.setUserState(paragraphs_[index++].user_state);
}
