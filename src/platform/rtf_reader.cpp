/*
 * Turns RTF into HTML. `rtf_to_html` cuts writing-tool markup from the raw RTF, parses the rest
 * into blocks, passes them through `apply_multimarkdown` and writes each block as an element. When
 * a step throws a standard exception, the words alone are kept as one paragraph.
 * `rtf_text_from_bytes` and `looks_like_rtf` serve callers that hold raw bytes or text of an
 * unknown kind. Nothing is remembered from one call to the next.
 */
#include "platform/rtf_reader.h"

#include "platform/rtf_markdown.h"
#include "platform/rtf_tokenizer.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcRtf, "platform.rtf")

namespace {

const QString EMPTY_DOCUMENT = QStringLiteral("<p>&nbsp;</p>");

// Removes every stretch from a run of backslashes or opening braces before `start` up to the
// `end` marker after it (with the backslashes before it), then white space, an optional
// backslash and an optional closing brace. Scans once: a start without an end ends the search.
void remove_inline_spans(QString& rtf, QLatin1StringView start, QLatin1StringView end)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype marker = rtf.indexOf(start, from);
        if (marker < 0)
            return;
        const qsizetype finish = rtf.indexOf(end, marker + start.size());
        if (finish < 0)
            return;
        // Widens the stretch to the left over what introduces the marker: in
        // "{\Scrv_fn=1\end_Scrv_fn}" `begin` moves from 2 to 0, and the closing brace is taken
        // below, so the whole group goes.
        qsizetype begin = marker;
        while (begin > 0 && (rtf[begin - 1] == u'\\' || rtf[begin - 1] == u'{'))
            --begin;
        qsizetype stop = finish + end.size();
        while (stop < rtf.size() && rtf[stop].isSpace())
            ++stop;
        // A backslash that starts the next control word stays.
        if (stop < rtf.size() && rtf[stop] == u'\\' && !(stop + 1 < rtf.size() && rtf[stop + 1].isLetter()))
            ++stop;
        if (stop < rtf.size() && rtf[stop] == u'}')
            ++stop;
        rtf.remove(begin, stop - begin);
        // What followed the stretch now starts at `begin`, so going on from there also finds a
        // marker right behind it.
        from = begin;
    }
}

QString inline_html(const RtfRuns& runs, bool headed)
{
    QString html;
    for (const RtfRun& run : runs) {
        QString text = run.text;
        text.replace(u'\n', u' ').replace(u'\t', u' ');
        // Escaping has to come before the tags are added, or they would be escaped too. Bold
        // underlined "a<b" ends up as "<b><u>a&lt;b</u></b>".
        text = text.toHtmlEscaped();
        if (run.underline)
            text = QStringLiteral("<u>%1</u>").arg(text);
        if (run.italic)
            text = QStringLiteral("<i>%1</i>").arg(text);
        // In a heading the bold is left to the heading element; italic and underline are still
        // written.
        if (run.bold && !headed)
            text = QStringLiteral("<b>%1</b>").arg(text);
        html += text;
    }
    return html;
}

QString element(const char* tag, const QString& content)
{
    // Both values go in through one `arg` call, which does not look for place markers inside them.
    // With two chained calls, a "%2" in the document's own text would be replaced as well.
    return QStringLiteral("<%1>%2</%1>")
        .arg(QLatin1String(tag), content.isEmpty() ? QStringLiteral("&nbsp;") : content);
}

QString table_html(const RtfBlock& table)
{
    QString rows;
    for (const QList<RtfRuns>& row : table.rows) {
        QString cells;
        for (const RtfRuns& cell : row)
            cells += element("td", inline_html(cell, false));
        rows += element("tr", cells);
    }
    return element("table", rows);
}

QString blocks_html(const QList<RtfBlock>& blocks)
{
    enum class List { None, Bulleted, Numbered };
    QString html;
    // The list element whose items are being written. Items carry no list of their own, so
    // neighbours of the same kind share one element, and a change of kind or any other block
    // closes it.
    List open_list = List::None;
    const auto close_list = [&] {
        // `exchange` marks the list as closed and yields the kind it had, which picks the end tag.
        if (open_list != List::None)
            html += std::exchange(open_list, List::None) == List::Numbered ? QStringLiteral("</ol>")
                                                                           : QStringLiteral("</ul>");
    };
    for (const RtfBlock& block : blocks) {
        if (block.kind == RtfBlock::Kind::ListItem) {
            if (const List kind = block.ordered ? List::Numbered : List::Bulleted; open_list != kind) {
                close_list();
                open_list = kind;
                html += block.ordered ? QStringLiteral("<ol>") : QStringLiteral("<ul>");
            }
            html += element("li", inline_html(block.runs, false));
            continue;
        }
        close_list();
        switch (block.kind) {
        case RtfBlock::Kind::Heading1:
            html += element("h1", inline_html(block.runs, true));
            break;
        case RtfBlock::Kind::Heading2:
            html += element("h2", inline_html(block.runs, true));
            break;
        case RtfBlock::Kind::Table:
            html += table_html(block);
            break;
        default:
            html += element("p", inline_html(block.runs, false));
        }
    }
    // A list that ends the document has no later block to close it.
    close_list();
    return html.isEmpty() ? EMPTY_DOCUMENT : html;
}

// What a reader would miss: the words of groups left out, and a file cut short.
void log_what_was_left_out(const RtfParse& parse)
{
    QStringList left_out;
    for (auto it = parse.skipped_text.cbegin(); it != parse.skipped_text.cend(); ++it)
        left_out.append(QStringLiteral("%1 in %2").arg(it.value()).arg(it.key()));
    if (!left_out.isEmpty())
        qCInfo(lcRtf).noquote() << "RTF: characters left out:" << left_out.join(QStringLiteral(", "));
    if (parse.unclosed_groups > 0)
        qCInfo(lcRtf) << "RTF: the text ends inside" << parse.unclosed_groups << "open group(s); read up to its end";
    if (parse.groups_past_depth > 0)
        qCInfo(lcRtf) << "RTF:" << parse.groups_past_depth << "group(s) nested deeper than" << RTF_MAX_SAVED_GROUPS
                      << "read with the formatting around them";
}

// The RTF's words without its control words and braces, as one paragraph.
QString plain_fallback(const QString& rtf)
{
    // Control words are tried before the backslash with a single character, or "\par" would lose
    // only "\p" and leave "ar" in the text. Each match becomes a space so that the words around it
    // do not run together, and `simplified` then folds the spaces: "{\b Hi\par there}" gives "Hi
    // there".
    static const QRegularExpression CONTROL(QStringLiteral("\\\\[A-Za-z]{1,32}-?\\d{0,10} ?|\\\\.|[{}]"));
    QString text = rtf;
    text.replace(CONTROL, QStringLiteral(" "));
    text = text.simplified();
    return text.isEmpty() ? EMPTY_DOCUMENT : QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace

QString rtf_text_from_bytes(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless makes a character cut off at the end of the bytes count as an error instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // The error state is known only once the text has been converted above. A single invalid
    // sequence sends the whole input to the Windows-1252 reading below: a lone byte 0xE9, say, is
    // not valid UTF-8.
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    // `char` may be signed, and without the cast a byte such as 0xE9 would arrive as a negative
    // number.
    for (const char byte : bytes)
        text += cp1252_character(uchar(byte));
    return text;
}

bool looks_like_rtf(const QString& text)
{
    qsizetype at = 0;
    // A byte order mark is not white space to Qt, so it is named here; text decoded elsewhere may
    // still carry one.
    while (at < text.size() && (text[at].isSpace() || text[at] == QChar(0xFEFF)))
        ++at;
    return QStringView(text).sliced(at).startsWith(QLatin1String("{\\rtf"));
}

QString strip_writing_tool_markup(QString rtf)
{
    static const QRegularExpression IMAGE_LINK_GROUP(QStringLiteral("\\{\\$SCRImageLink[^}]{0,4096}\\}"));
    static const QRegularExpression IMAGE_LINK(QStringLiteral("\\$SCRImageLink[^\\s<]*"));
    static const QRegularExpression STYLE_MARKER(QStringLiteral("<!?\\$[^>\\n]{0,1024}>"));
    static const QRegularExpression INTERFACE(QStringLiteral("\\\\+interface"));
    static const QRegularExpression MENU_SEPARATOR(QStringLiteral("\\{?\\\\*menusep\\}?"));
    remove_inline_spans(rtf, QLatin1StringView("Scrv_fn"), QLatin1StringView("end_Scrv_fn"));
    remove_inline_spans(rtf, QLatin1StringView("Scrv_an"), QLatin1StringView("end_Scrv_an"));
    if (rtf.contains(QLatin1String("SCRImageLink"))) {
        // The braced form goes first. The bare pattern stops only at white space or "<", so on
        // "{$SCRImageLink=a}" it would take the closing brace and leave the opening one without a
        // partner.
        rtf.remove(IMAGE_LINK_GROUP);
        rtf.remove(IMAGE_LINK);
    }
    if (rtf.contains(u'$'))
        rtf.remove(STYLE_MARKER);
    if (rtf.contains(QLatin1String("interface")))
        rtf.remove(INTERFACE);
    if (rtf.contains(QLatin1String("menusep")))
        rtf.remove(MENU_SEPARATOR);
    // Comes last because the removals above can leave an empty pair: "<<$x>>" loses "<$x>" and
    // becomes "<>".
    rtf.remove(QStringLiteral("<>"));
    return rtf;
}

QString rtf_to_html(const QString& rtf)
{
    if (rtf.trimmed().isEmpty())
        return EMPTY_DOCUMENT;
    try {
        // The stripping works on its own copy, so `rtf` is still as received if the fallback below
        // needs it.
        RtfParse parse = parse_rtf(strip_writing_tool_markup(rtf));
        log_what_was_left_out(parse);
        // Must run before the HTML is written, since it changes the kinds and the number of
        // blocks.
        apply_multimarkdown(parse.blocks);
        return blocks_html(parse.blocks);
    } catch (const std::exception& error) {
        qCWarning(lcRtf) << "RTF: reading failed, kept as plain text:" << error.what();
        return plain_fallback(rtf);
    }
}
