#include "writer/paragraph_snapshot.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

bool refers_to_an_object(const QTextFormat& format) { return format.objectIndex() != -1; }

}  // namespace

std::optional<ParagraphSnapshot> ParagraphSnapshot::of(const QTextDocument& document)
{
    if (!document.rootFrame()->childFrames().isEmpty())
        return std::nullopt;
    ParagraphSnapshot snapshot;
    snapshot.text_ = document.toRawText();
    snapshot.paragraphs_.reserve(document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph{block.blockFormat(), block.charFormat(), block.userState(), {}};
        if (refers_to_an_object(paragraph.format) || refers_to_an_object(paragraph.char_format))
            return std::nullopt;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (refers_to_an_object(fragment.charFormat()))
                return std::nullopt;
            paragraph.runs.append({fragment.position(), fragment.length(), fragment.charFormat()});
        }
        snapshot.paragraphs_.append(std::move(paragraph));
    }
    return snapshot;
}

void ParagraphSnapshot::build(QTextDocument& document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype index = 0; index < paragraphs_.size(); ++index) {
        const Paragraph& paragraph = paragraphs_[index];
        if (index == 0) {
            cursor.setBlockFormat(paragraph.format);
            cursor.setBlockCharFormat(paragraph.char_format);
        } else {
            cursor.insertBlock(paragraph.format, paragraph.char_format);
        }
        for (const Run& run : paragraph.runs)
            cursor.insertText(text_.mid(run.start, run.length), run.format);
    }
    cursor.endEditBlock();
    qsizetype index = 0;
    for (QTextBlock block = document.begin(); block.isValid() && index < paragraphs_.size(); block = block.next())
        block.setUserState(paragraphs_[index++].user_state);
}
