#include "interchange/word_scene_html.h"

#include "interchange/rich_text_head.h"
#include "platform/html_escape.h"

namespace {

const QString SCENE_FONT_FAMILY = QStringLiteral("Arial");
constexpr int SCENE_FONT_POINTS = 12;

const QString EMPTY_PARAGRAPH = QStringLiteral(
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\"><br /></p>");
const QString PARAGRAPH_START = QStringLiteral(
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;\">");

QString run_html(const DocxRun& run)
{
    QString html = html_escape(run.text);
    html.replace(QLatin1String("\r\n"), QLatin1String("<br />"))
        .replace(u'\r', QLatin1String("<br />"))
        .replace(u'\n', QLatin1String("<br />"));
    if (run.bold)
        html = QLatin1String("<b>") + html + QLatin1String("</b>");
    if (run.italic)
        html = QLatin1String("<i>") + html + QLatin1String("</i>");
    if (run.underline)
        html = QLatin1String("<u>") + html + QLatin1String("</u>");
    return html;
}

// Four lines a paragraph: the start tag, a tab for running prose (not for the first paragraph
// of a block), the content and the end tag.
void append_span(const WordParagraphs& paragraphs, ParagraphSpan span, QStringList& lines)
{
    for (qsizetype index = span.begin; index < span.end; ++index) {
        // Blank lines between paragraphs stay, and the prose after them starts a new block.
        const qsizetype blank_lines = index == span.begin ? 0 : paragraphs.position(index) - paragraphs.position(index - 1) - 1;
        for (qsizetype blank = 0; blank < blank_lines; ++blank)
            lines.append(EMPTY_PARAGRAPH);
        lines.append(PARAGRAPH_START);
        if (index != span.begin && blank_lines == 0)
            lines.append(QStringLiteral("\t"));
        QString content;
        for (const DocxRun& run : paragraphs.at(index).runs)
            content += run_html(run);
        lines.append(content);
        lines.append(QStringLiteral("</p>"));
    }
}

}  // namespace

QString word_scene_html(const WordParagraphs& paragraphs, const QList<ParagraphSpan>& spans)
{
    QStringList lines{rich_text_head(SCENE_FONT_FAMILY, SCENE_FONT_POINTS)};
    for (const ParagraphSpan& span : spans)
        append_span(paragraphs, span, lines);
    lines.append(QStringLiteral("</body></html>"));
    return lines.join(u'\n');
}
