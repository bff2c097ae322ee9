#include "interchange/fountain_writer.h"

#include "interchange/fountain_shapes.h"
#include "model/screenplay_elements.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using StyledLine = QList<Run>;

const QString KEPT_EMPTY_LINE = QStringLiteral("  ");

bool is_blank(const QString& text) { return text.trimmed().isEmpty(); }

bool same_style(const Run& a, const Run& b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

// ---- What the format reads a line as, the rules other programs follow ----
// They differ from our reader at the edges ("INT HOUSE" is a heading to them, "FADE IN:" is no
// transition), so the writer marks a line whenever either would misread it.

// A slug, perhaps behind emphasis marks, then a full stop or a blank and the rest of the heading.
bool format_reads_as_scene_heading(const QString& trimmed)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^[*_]*(?:INT\.?/EXT|INT|EXT|EST|I/E)[. ].)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return PATTERN.match(trimmed).hasMatch();
}

// Capitals ending in "TO:", and the endings most programs also take for one.
bool format_reads_as_transition(const QString& trimmed)
{
    static const QRegularExpression ENDINGS(QStringLiteral(R"(^(?:FADE (?:TO BLACK|OUT)|CUT TO BLACK)\.$)"));
    return (!fountain_has_lower_case(trimmed) && trimmed.endsWith(QLatin1String("TO:")))
           || ENDINGS.match(trimmed).hasMatch();
}

// A transition the format reads bare: capitals, words, a blank, then "TO:".
bool format_transition_is_bare(const QString& trimmed)
{
    return !fountain_has_lower_case(trimmed) && trimmed.size() > 4 && trimmed.endsWith(QLatin1String(" TO:"));
}

// The name before any extension in parentheses.
QString cue_name(const QString& trimmed) { return trimmed.left(trimmed.indexOf(QLatin1Char('('))).trimmed(); }

// A line a speech could follow: no lower-case letter of the Latin alphabet in the name, which holds
// more than digits and blanks. Some programs read any such line as a cue when text follows.
bool format_may_read_as_cue(const QString& trimmed)
{
    static const QRegularExpression LOWER_LATIN(QStringLiteral("[a-z]"));
    static const QRegularExpression NUMBERS_ONLY(QStringLiteral(R"(^[0-9 _*]*$)"));
    const QString name = cue_name(trimmed);
    return !name.contains(LOWER_LATIN) && !name.contains(QLatin1Char('^')) && !NUMBERS_ONLY.match(name).hasMatch();
}

// A name the format surely reads as a cue: capitals with at least one letter, not ending as a
// transition does.
bool format_reads_as_cue(const QString& trimmed)
{
    static const QRegularExpression TRANSITION_ENDING(QStringLiteral(R"((?:BLACK|OUT)\.$|TO:$)"));
    const QString name = cue_name(trimmed);
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); })
           && !fountain_has_lower_case(name) && !name.contains(TRANSITION_ENDING);
}

// A first character that makes a line something other than what it says.
bool opens_with_a_mark(const QString& trimmed)
{
    static const QString MARKS = QStringLiteral("!@.>~=#");
    return !trimmed.isEmpty() && MARKS.contains(trimmed.front());
}

// Read as one by our reader or by the format.
bool either_reads_as_scene_heading(const QString& trimmed)
{
    return fountain_reads_as_scene_heading(trimmed) || format_reads_as_scene_heading(trimmed);
}

bool either_reads_as_transition(const QString& trimmed)
{
    return fountain_reads_as_transition(trimmed) || format_reads_as_transition(trimmed);
}

// ---- Text as written ----

// Stars and underscores of the text itself, escaped so that they are not read as emphasis.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString stars_of(const Run& run)
{
    if (run.bold && run.italic)
        return QStringLiteral("***");
    if (run.bold)
        return QStringLiteral("**");
    return run.italic ? QStringLiteral("*") : QString();
}

// One line with its emphasis: each styled run's words between their marks, the blanks around
// them outside, since a mark next to a blank is not read as one.
QString written(const StyledLine& line)
{
    QString out;
    for (const Run& run : line) {
        const QString text = escaped(run.text);
        const QString stars = stars_of(run);
        const QString underline = run.underline ? QStringLiteral("_") : QString();
        qsizetype begin = 0;
        while (begin < text.size() && text[begin].isSpace())
            ++begin;
        qsizetype end = text.size();
        while (end > begin && text[end - 1].isSpace())
            --end;
        if ((stars.isEmpty() && underline.isEmpty()) || begin == end) {
            out += text;
            continue;
        }
        out += text.left(begin) + underline + stars + text.mid(begin, end - begin) + stars + underline + text.mid(end);
    }
    return out;
}

QString plain(const StyledLine& line)
{
    QString text;
    for (const Run& run : line)
        text += run.text;
    return text;
}

// The runs of a paragraph cut at its line breaks, neighbouring runs of one style joined; blank
// lines at either end dropped, so a blank paragraph has none.
QList<StyledLine> lines_of(const QList<Run>& runs)
{
    QList<StyledLine> lines(1);
    for (const Run& run : runs) {
        // A no-break space is a blank to every reader of plain text.
        const QStringList pieces = QString(run.text).replace(QChar(0x00A0), QLatin1Char(' ')).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                lines.append(StyledLine());
            if (pieces[i].isEmpty())
                continue;
            StyledLine& line = lines.last();
            if (!line.isEmpty() && same_style(line.last(), run))
                line.last().text += pieces[i];
            else
                line.append({pieces[i], run.bold, run.italic, run.underline});
        }
    }
    while (!lines.isEmpty() && is_blank(plain(lines.first())))
        lines.removeFirst();
    while (!lines.isEmpty() && is_blank(plain(lines.last())))
        lines.removeLast();
    return lines;
}

// Elements that are one line in Fountain: their lines joined by blanks.
QString one_line(const QList<StyledLine>& lines)
{
    QStringList parts;
    for (const StyledLine& line : lines)
        parts.append(written(line).trimmed());
    return parts.join(QLatin1Char(' '));
}

// `line` with a mark put after its leading blanks, which the reader keeps.
QString marked(const QString& mark, const QString& line)
{
    qsizetype indent = 0;
    while (indent < line.size() && line[indent].isSpace())
        ++indent;
    return line.left(indent) + mark + line.mid(indent);
}

QString heading_line(const QList<StyledLine>& lines)
{
    const QString text = one_line(lines);
    const bool bare = fountain_reads_as_scene_heading(text) && format_reads_as_scene_heading(text);
    return bare ? text : QLatin1Char('.') + text;
}

QString transition_line(const QList<StyledLine>& lines)
{
    const QString text = one_line(lines);
    const bool bare = fountain_reads_as_transition(text) && format_transition_is_bare(text);
    return bare ? text : QLatin1Char('>') + text;
}

QString cue_line(const QList<StyledLine>& lines)
{
    const QString text = one_line(lines);
    const bool bare = fountain_reads_as_cue(text) && format_reads_as_cue(text) && !opens_with_a_mark(text)
                      && !either_reads_as_scene_heading(text) && !either_reads_as_transition(text);
    return bare ? text : QLatin1Char('@') + text;
}

// The element's own brackets, added when the text lacks them.
QString parenthetical_line(const QList<StyledLine>& lines)
{
    const QString text = one_line(lines);
    QString plain_text;
    for (const StyledLine& line : lines)
        plain_text += plain(line);
    return fountain_is_wrapped_in_parentheses(plain_text.trimmed()) ? text : QLatin1Char('(') + text + QLatin1Char(')');
}

// A line of speech: the marks that would open a section, a synopsis or a lyric escaped.
QString speech_line(const StyledLine& line)
{
    const QString text = written(line).trimmed();
    if (text.isEmpty())
        return KEPT_EMPTY_LINE;
    const bool opens_unprinted = fountain_is_unprinted(text) || text.startsWith(QLatin1Char('~'));
    return opens_unprinted ? QLatin1Char('\\') + text : text;
}

// Whether the first line of an action would be read as anything but action: a heading, a
// transition, centred text, a lyric, a section or synopsis, a parenthetical, indented speech, or
// with more lines after it a cue.
bool first_action_line_needs_mark(const QString& line, bool more_lines)
{
    const QString trimmed = line.trimmed();
    if (opens_with_a_mark(trimmed) || either_reads_as_scene_heading(trimmed) || either_reads_as_transition(trimmed)
        || fountain_is_wrapped_in_parentheses(trimmed) || fountain_starts_indented(line))
        return true;
    return more_lines && (fountain_has_cue_characters(trimmed) || format_may_read_as_cue(trimmed));
}

// Whether a later line of an action would end it or lose a mark of its own: a heading, a
// transition, a section or synopsis, a line that starts with "!" or "~" or is centred, or one of
// capitals with text after it, which would open a speech.
bool later_action_line_needs_mark(const QString& trimmed, bool more_lines)
{
    if (trimmed.startsWith(QLatin1Char('!')) || trimmed.startsWith(QLatin1Char('~'))
        || fountain_reads_as_centred(trimmed) || fountain_is_unprinted(trimmed)
        || fountain_reads_as_scene_heading(trimmed) || fountain_reads_as_transition(trimmed))
        return true;
    return more_lines && fountain_has_cue_characters(trimmed);
}

QStringList action_lines(const QList<StyledLine>& lines)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = written(lines[i]);
        const bool more_lines = i + 1 < lines.size();
        if (is_blank(line))
            out.append(KEPT_EMPTY_LINE);
        else if (i == 0 ? first_action_line_needs_mark(line, more_lines)
                        : later_action_line_needs_mark(line.trimmed(), more_lines))
            out.append(marked(QStringLiteral("!"), line));
        else
            out.append(line);
    }
    return out;
}

// Writes paragraphs in order, keeping track of the speech a cue opened: its parentheticals and
// dialogue follow on the lines below it until another element ends it.
class FountainWriter {
public:
    QString write(const QList<Para>& paras)
    {
        for (const Para& para : paras)
            add(element_from_name(para.type).value_or(ElementType::ACTION), lines_of(para.runs));
        close_speech();
        return lines_.join(QLatin1Char('\n'));
    }

private:
    void add(ElementType type, const QList<StyledLine>& lines)
    {
        const bool speech_part = type == ElementType::DIALOGUE || type == ElementType::PARENTHETICAL;
        if (lines.isEmpty()) {
            // An empty line of dialogue is kept inside its speech; any other empty paragraph
            // only spaces elements, as the empty line between them does.
            if (speech_open_ && type == ElementType::DIALOGUE)
                ++waiting_empty_lines_;
            return;
        }
        if (!(speech_part && speech_open_))
            start_block();
        switch (type) {
        case ElementType::SCENE:
            lines_.append(heading_line(lines));
            break;
        case ElementType::TRANSITION:
            lines_.append(transition_line(lines));
            break;
        case ElementType::CHARACTER:
            lines_.append(cue_line(lines));
            speech_open_ = true;
            return;
        case ElementType::ACTION:
            lines_ += action_lines(lines);
            break;
        case ElementType::PARENTHETICAL:
            add_speech_line(parenthetical_line(lines));
            return;
        case ElementType::DIALOGUE:
            if (!speech_open_) {
                // Fountain has no dialogue outside a speech: without a cue it is written as the
                // action it will read as, so that it reads back the same each time.
                lines_ += action_lines(lines);
                return;
            }
            for (const StyledLine& line : lines)
                add_speech_line(speech_line(line));
            return;
        }
    }

    // A line of the open speech, or a parenthetical on its own.
    void add_speech_line(const QString& line)
    {
        if (speech_open_) {
            for (; waiting_empty_lines_ > 0; --waiting_empty_lines_)
                lines_.append(KEPT_EMPTY_LINE);
            ++speech_lines_;
        }
        lines_.append(line);
    }

    // A cue with no speech under it keeps an empty line of speech, without which it reads as action.
    void close_speech()
    {
        if (speech_open_ && speech_lines_ == 0)
            lines_.append(KEPT_EMPTY_LINE);
        speech_open_ = false;
        speech_lines_ = 0;
        waiting_empty_lines_ = 0;
    }

    void start_block()
    {
        close_speech();
        if (!lines_.isEmpty())
            lines_.append(QString());
    }

    QStringList lines_;
    bool speech_open_ = false;
    int speech_lines_ = 0;
    int waiting_empty_lines_ = 0;
};

}  // namespace

QString paras_to_fountain(const QList<Para>& paras) { return FountainWriter().write(paras); }
