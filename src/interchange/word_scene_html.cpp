#include "interchange/word_scene_html.h"

#include "interchange/rich_text_head.h"
#include "interchange/script_anchors.h"
#include "platform/html_escape.h"

#include <algorithm>

namespace {

const QString SCENE_FONT_FAMILY = QStringLiteral("Arial");
constexpr int SCENE_FONT_POINTS = 12;

const QString EMPTY_PARAGRAPH = QStringLiteral(
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\"><br /></p>");
const QString PARAGRAPH_START = QStringLiteral(
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;\">");

// Line breaks as the editor keeps them, one character each.
QString with_line_breaks(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

QString run_html(const DocxRun& run)
{
    QString html = html_escape(with_line_breaks(run.text)).replace(u'\n', QLatin1String("<br />"));
    if (run.bold)
        html = QLatin1String("<b>") + html + QLatin1String("</b>");
    if (run.italic)
        html = QLatin1String("<i>") + html + QLatin1String("</i>");
    if (run.underline)
        html = QLatin1String("<u>") + html + QLatin1String("</u>");
    return html;
}

// Where in `text` the word a note's mark follows stands; at the start of the text, the word after it.
std::pair<qsizetype, qsizetype> marked_word(const QString& text, qsizetype mark)
{
    qsizetype end = std::min(mark, text.size());
    while (end > 0 && text[end - 1].isSpace())
        --end;
    qsizetype start = end;
    while (start > 0 && !text[start - 1].isSpace())
        --start;
    if (start < end)
        return {start, end};
    while (start < text.size() && text[start].isSpace())
        ++start;
    end = start;
    while (end < text.size() && !text[end].isSpace())
        ++end;
    return {start, end};
}

// Writes the stored text paragraph by paragraph, four lines each (the start tag, a tab for running
// prose but not for the first paragraph of a block, the content and the end tag), keeping the text
// the editor will show beside it: the coordinates of comments.
class SceneTextWriter {
public:
    explicit SceneTextWriter(const WordParagraphs& paragraphs) : paragraphs_(paragraphs) {}

    void append_span(ParagraphSpan span)
    {
        for (qsizetype index = span.begin; index < span.end; ++index) {
            // Blank lines between paragraphs stay, and the prose after them starts a new block.
            const qsizetype blank_lines =
                index == span.begin ? 0 : paragraphs_.position(index) - paragraphs_.position(index - 1) - 1;
            for (qsizetype blank = 0; blank < blank_lines; ++blank) {
                show_block(QString());
                lines_.append(EMPTY_PARAGRAPH);
            }
            append_paragraph(paragraphs_.at(index), index != span.begin && blank_lines == 0);
        }
    }

    WordSceneText finished()
    {
        lines_.append(QStringLiteral("</body></html>"));
        return {lines_.join(u'\n'), comments_};
    }

private:
    void append_paragraph(const DocxParagraph& paragraph, bool indented)
    {
        const QString text = with_line_breaks(paragraph.text());
        const qsizetype text_start = show_block(indented ? u'\t' + text : text) + (indented ? 1 : 0);
        lines_.append(PARAGRAPH_START);
        if (indented)
            lines_.append(QStringLiteral("\t"));
        QString content;
        for (const DocxRun& run : paragraph.runs)
            content += run_html(run);
        lines_.append(content);
        lines_.append(QStringLiteral("</p>"));
        for (const DocxNote& note : paragraph.notes) {
            const qsizetype mark = with_line_breaks(paragraph.text().left(note.offset)).size();
            const auto [start, end] = marked_word(text, mark);
            comments_.append(comment_record(shown_, text_start + start, end - start, note.text, 0));
        }
    }

    // Adds a block of the shown text and returns where it starts.
    qsizetype show_block(const QString& text)
    {
        if (blocks_++ > 0)
            shown_ += u'\n';
        const qsizetype start = shown_.size();
        shown_ += text;
        return start;
    }

    const WordParagraphs& paragraphs_;
    QStringList lines_{rich_text_head(SCENE_FONT_FAMILY, SCENE_FONT_POINTS)};
    QString shown_;  // the text the editor shows, paragraphs one a line
    int blocks_ = 0;
    QList<ordered_json> comments_;
};

}  // namespace

WordSceneText word_scene_text(const WordParagraphs& paragraphs, const QList<ParagraphSpan>& spans)
{
    SceneTextWriter writer(paragraphs);
    for (const ParagraphSpan& span : spans)
        writer.append_span(span);
    return writer.finished();
}
