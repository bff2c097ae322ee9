/*
 * Writes typed paragraphs as stored rich text and reads them back. On the way out each paragraph
 * gets a box of margins and flags, chosen from its element and the one before it, and its runs
 * become styled spans. On the way in Qt parses the HTML, each block is typed from its state, text
 * and margins, and its fragments become runs again. Both directions need metrics of the same grid,
 * because margins take part in the recognition.
 */
#include "interchange/screenplay_html.h"

#include "interchange/rich_text_head.h"
#include "interchange/screenplay_grid.h"
#include "platform/html_escape.h"
#include "platform/rounding.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// Margins are in pixels; there is no bottom one because the gap between paragraphs comes from the
// top margin alone.
struct ParaBox {
    int top = 0;
    int left = 0;
    int right = 0;
    bool aligned_right = false;
    bool structural = false;  // upper case, and bold that comes from the element, not the run
    int user_state = -1;      // the element the paragraph carries; -1 for another program's type
};

ParaBox box_of(const std::optional<ElementType>& type, const std::optional<ElementType>& previous,
               const ScreenplayMetrics& metrics)
{
    const int line = metrics.line_height;
    // Half of a 20 px line is 10 px; the floor of 1 keeps a visible gap for very small lines.
    const int half_line = std::max(1, round_half_even_int(metrics.line_height / 2.0));
    if (!type)
        return {line, 0, 0, false, false};
    const int state = element_user_state(*type);
    switch (*type) {
    case ElementType::SCENE:
        return {line, 0, 0, false, true, state};
    case ElementType::ACTION:
        // The gap above an action depends on what precedes it: half a line under a heading, none
        // under another action, a full line otherwise, which includes the first paragraph of a
        // scene.
        if (previous == ElementType::SCENE)
            return {half_line, 0, 0, false, false, state};
        return {previous == ElementType::ACTION ? 0 : line, 0, 0, false, false, state};
    case ElementType::CHARACTER:
        return {half_line, metrics.character_left, 0, false, true, state};
    case ElementType::DIALOGUE:
        return {0, metrics.dialogue_left, metrics.dialogue_right, false, false, state};
    case ElementType::PARENTHETICAL:
        return {0, metrics.parenthetical_left, metrics.dialogue_right, false, false, state};
    case ElementType::TRANSITION:
        return {line, 0, 0, true, false, state};
    }
    return {line, 0, 0, false, false};
}

QString span_of(const Run& run, const ParaBox& box, const QString& family)
{
    QString style = QStringLiteral(" font-family:'%1';").arg(family);
    // Bold on a heading or cue belongs to the element, so it is not written into the text; runs_of
    // drops it on the way back for the same reason.
    if (run.bold && !box.structural)
        style += QLatin1String(" font-weight:700;");
    if (run.italic)
        style += QLatin1String(" font-style:italic;");
    if (run.underline)
        style += QLatin1String(" text-decoration:underline;");
    // Upper-casing has to come before escaping, or an entity such as &amp; would be upper-cased
    // too. The line breaks are replaced last so that their tags are not escaped.
    QString text = box.structural ? run.text.toUpper() : run.text;
    text = html_escape(text).replace(QLatin1Char('\n'), QLatin1String("<br />"));
    // Both values go into one arg() call, so a "%1" typed in the script text is not taken for a
    // marker.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
}

QString paragraph_of(const Para& para, const ParaBox& box, const QString& family)
{
    // Qt's reader drops a paragraph with nothing in it, so an empty one is written as Qt writes
    // it: marked empty, holding a line break.
    const bool empty = para.text().isEmpty();
    QString html = QStringLiteral("<p");
    if (box.aligned_right)
        html += QLatin1String(" align=\"right\"");
    html += QStringLiteral(" style=\"%1 margin-top:%2px; margin-bottom:0px; margin-left:%3px; margin-right:%4px; "
                           "-qt-block-indent:0; text-indent:0px;")
                .arg(empty ? QStringLiteral("-qt-paragraph-type:empty;") : QString())
                .arg(box.top)
                .arg(box.left)
                .arg(box.right);
    // Qt reports -1 for a block without a state, so leaving the property out reads back as the
    // same value.
    if (box.user_state != -1)
        html += QStringLiteral(" -qt-user-state:%1;").arg(box.user_state);
    html += QLatin1String("\">");
    if (empty)
        return html + QLatin1String("<br /></p>");
    for (const Run& run : para.runs)
        html += span_of(run, box, family);
    return html + QLatin1String("</p>");
}

// Qt splits a block into fragments of uniform format, and each fragment that has text becomes one
// run.
QList<Run> runs_of(const QTextBlock& block, bool structural)
{
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.text().isEmpty())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        QString text = fragment.text();
        // Qt holds a line break inside a paragraph as U+2028; runs use a newline, which span_of
        // turns back into a break tag.
        text.replace(QChar(0x2028), QLatin1Char('\n')).replace(QChar(0x2029), QLatin1Char('\n'));
        // Weights from 600 up count as bold, not just the 700 that span_of writes.
        runs.append({text, !structural && format.fontWeight() >= QFont::DemiBold, format.fontItalic(),
                     format.fontUnderline()});
    }
    // Without usable fragments the block's whole text becomes a single unformatted run, so the
    // list is not empty.
    if (runs.isEmpty())
        runs.append({block.text()});
    return runs;
}

}  // namespace

QString paras_to_screenplay_html(const QList<Para>& paras, const ScreenplayMetrics& metrics)
{
    QStringList lines{rich_text_head(metrics.font_family, metrics.font_point_size)};
    std::optional<ElementType> previous;
    for (const Para& para : paras) {
        const std::optional<ElementType> type = element_from_name(para.type);
        lines.append(paragraph_of(para, box_of(type, previous, metrics), metrics.font_family));
        // An unknown type leaves this empty, so an action after it gets a full line above.
        previous = type;
    }
    lines.append(QStringLiteral("</body></html>"));
    return lines.join(QLatin1Char('\n'));
}

QList<Para> screenplay_html_to_paras(const QString& html, const ScreenplayMetrics& metrics, BlankParagraphs blanks)
{
    QList<Para> paras;
    if (html.trimmed().isEmpty())
        return paras;
    QTextDocument document;
    document.setHtml(html);
    const double char_width = metrics.char_width > 0 ? metrics.char_width : FALLBACK_CHAR_WIDTH;
    // The tolerance is about one column but at least 6 px: a width of 9.6 gives 10, a width of 4
    // gives 6.
    const RecognitionRules rules{std::max(6.0, double(round_half_even_int(char_width))), true};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Blankness is judged on the cleaned text, so a paragraph of no-break spaces is blank too
        // and, when kept, loses them.
        if (recognition_text(block.text()).isEmpty()) {
            if (blanks == BlankParagraphs::Kept)
                paras.append({element_name(element_of_user_state(block.userState()).value_or(ElementType::ACTION)), {}});
            continue;
        }
        const QTextBlockFormat format = block.blockFormat();
        const StoredParagraph paragraph{
            block.text(),
            {format.leftMargin(), format.rightMargin(), bool(format.alignment() & Qt::AlignRight)},
            block.userState()};
        const ElementType type =
            recognise_element(paragraph, metrics.cue_columns(), rules).value_or(ElementType::ACTION);
        // These must be the same elements that box_of marks as structural, or element bold would
        // come back as run bold.
        const bool structural = type == ElementType::SCENE || type == ElementType::CHARACTER;
        paras.append({element_name(type), runs_of(block, structural)});
    }
    return paras;
}
