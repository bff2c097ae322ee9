#include "interchange/fountain_lines.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Marks where the boneyard or a note was cut out of a line.
constexpr QChar CUT_MARK(0x0001);

const QRegularExpression& title_key_pattern()
{
    static const QRegularExpression PATTERN(
        QStringLiteral(R"(^(?:title|credit|authors?|source|notes|draft date|date|contact|copyright|revision)[ \t]*:)"),
        QRegularExpression::CaseInsensitiveOption);
    return PATTERN;
}

bool is_scene_heading(const QString& trimmed)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^(?:INT\.|EXT\.|(?:INT/EXT|I/E|EST)[. \t]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return PATTERN.match(trimmed).hasMatch();
}

bool has_lower_case(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
}

bool is_transition(const QString& trimmed)
{
    // The standard transitions in any case; any other line ending in "TO:" only in capitals, since
    // "She points to:" is a sentence.
    static const QRegularExpression STANDARD(
        QStringLiteral(R"(^(?:(?:CUT|DISSOLVE|SMASH|MATCH CUT) )?TO:$|^FADE (?:OUT|IN|TO BLACK)\.?:?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return STANDARD.match(trimmed).hasMatch() || (trimmed.endsWith(QLatin1String("TO:")) && !has_lower_case(trimmed));
}

// Centred text, "> THE END <".
bool is_centred(const QString& trimmed)
{
    return trimmed.size() > 2 && trimmed.startsWith(QLatin1Char('>')) && trimmed.endsWith(QLatin1Char('<'));
}

// Sections ("#"), synopses ("=") and page breaks ("===") organise the file and are never printed.
bool is_unprinted(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char('='));
}

// A name in capitals of any script, which may hold digits, "#" and "&" ("MAN #1", "BRICK &
// STEEL"), followed by an extension in parentheses that may be in lower case ("(on the radio)").
// "!" and "?" are not allowed, so that a shout stays in the action.
bool reads_as_cue_name(const QString& cue)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^([^()!?:;*_~=<>\[\]]+?)\s*(\([^()]*\)\s*)*$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = PATTERN.match(cue);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1);
    return !has_lower_case(name) && std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isUpper(); });
}

// The cue as printed: the dual-dialogue caret removed.
QString cue_text(const QString& trimmed)
{
    return trimmed.endsWith(QLatin1Char('^')) ? trimmed.chopped(1).trimmed() : trimmed;
}

bool is_wrapped_in_parentheses(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'));
}

// `text` with the boneyard ("/* */", across lines) and notes ("[[ ]]") cut out, each cut leaving
// CUT_MARK. An opening without its close is kept as text.
QString cut_unprinted_spans(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype bone = text.indexOf(QLatin1String("/*"), at);
        const qsizetype note = text.indexOf(QLatin1String("[["), at);
        const bool bone_first = bone >= 0 && (note < 0 || bone < note);
        const qsizetype open = bone_first ? bone : note;
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1String(bone_first ? "*/" : "]]"), open + 2);
        if (close < 0) {
            kept += QStringView(text).mid(at);
            break;
        }
        kept += QStringView(text).mid(at, open - at);
        kept += CUT_MARK;
        at = close + 2;
    }
    return kept;
}

// The lines with the boneyard and notes cut out; a line that held nothing else goes, so that a
// note on its own line does not split the paragraph around it.
QStringList printed_lines(const QStringList& raw_lines)
{
    const QString joined = raw_lines.join(QLatin1Char('\n'));
    if (!joined.contains(QLatin1String("/*")) && !joined.contains(QLatin1String("[[")))
        return raw_lines;
    QStringList lines;
    for (QString line : cut_unprinted_spans(joined).split(QLatin1Char('\n'))) {
        if (line.contains(CUT_MARK)) {
            line.remove(CUT_MARK);
            if (line.trimmed().isEmpty())
                continue;
        }
        lines.append(line);
    }
    return lines;
}

class FountainReader {
public:
    explicit FountainReader(const QStringList& lines) : lines_(lines) {}

    QList<FountainElement> read(qsizetype from)
    {
        qsizetype i = from;
        while (i < lines_.size()) {
            const QString trimmed = lines_[i].trimmed();
            if (trimmed.isEmpty() || is_unprinted(trimmed))
                ++i;
            else if (is_centred(trimmed) || trimmed.startsWith(QLatin1Char('!'))
                     || trimmed.startsWith(QLatin1Char('~')))
                i = read_action(i);
            else if (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('>')))
                i = emit_element(ElementType::TRANSITION, trimmed.mid(1).trimmed(), i);
            else if (is_forced_heading(trimmed))
                i = emit_element(ElementType::SCENE, trimmed.mid(1).trimmed(), i);
            else if (is_scene_heading(trimmed))
                i = emit_element(ElementType::SCENE, trimmed, i);
            else if (is_transition(trimmed))
                i = emit_element(ElementType::TRANSITION, trimmed, i);
            else if (is_cue(i))
                i = read_cue_and_speech(i);
            else if (is_wrapped_in_parentheses(trimmed))
                i = emit_element(ElementType::PARENTHETICAL, trimmed, i);
            else if (starts_indented(lines_[i]))
                i = read_indented_dialogue(i);
            else
                i = read_action(i);
        }
        return elements_;
    }

    // Where the script starts: after a title page of "Key: value" lines ended by a blank line.
    qsizetype first_line_after_title_page() const
    {
        qsizetype i = 0;
        while (i < lines_.size() && is_blank(i))
            ++i;
        if (i == lines_.size() || !title_key_pattern().match(lines_[i].trimmed()).hasMatch())
            return 0;
        while (i < lines_.size() && !is_blank(i))
            ++i;
        return i;
    }

private:
    bool is_blank(qsizetype i) const { return lines_[i].trimmed().isEmpty(); }
    bool followed_by_text(qsizetype i) const { return i + 1 < lines_.size() && !is_blank(i + 1); }

    // ".OPENING TITLES"; an ellipsis opens a sentence, not a heading.
    static bool is_forced_heading(const QString& trimmed)
    {
        return trimmed.size() > 1 && trimmed[0] == QLatin1Char('.') && trimmed[1] != QLatin1Char('.');
    }

    // A name alone on its line after a blank line, with speech right below it; "@" forces one.
    bool is_cue(qsizetype i) const
    {
        static const QRegularExpression CAMERA_TALK(QStringLiteral("CAMERA|CLOSE UP|ANGLE"));
        const QString trimmed = lines_[i].trimmed();
        if (!(i == 0 || is_blank(i - 1)) || !followed_by_text(i))
            return false;
        if (trimmed.startsWith(QLatin1Char('@')))
            return trimmed.size() > 1;
        return reads_as_cue_name(cue_text(trimmed)) && !trimmed.toUpper().contains(CAMERA_TALK);
    }

    // A line that ends an action or an indented speech: a new scene, a transition or a cue.
    bool ends_block(qsizetype i) const
    {
        const QString trimmed = lines_[i].trimmed();
        return trimmed.isEmpty() || is_scene_heading(trimmed) || is_transition(trimmed);
    }

    static bool starts_indented(const QString& line)
    {
        return line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1String("    "));
    }

    // A line of action as printed: forced-action, lyric and centring marks removed.
    static QString action_line(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (is_centred(trimmed))
            return trimmed.mid(1).chopped(1).trimmed();
        if (trimmed.startsWith(QLatin1Char('!')) || trimmed.startsWith(QLatin1Char('~')))
            return trimmed.mid(1);
        return line;
    }

    // A line of speech as printed: a lyric's mark removed.
    static QString speech_line(const QString& trimmed)
    {
        return trimmed.startsWith(QLatin1Char('~')) ? trimmed.mid(1).trimmed() : trimmed;
    }

    qsizetype emit_element(ElementType type, const QString& text, qsizetype i)
    {
        elements_.append({type, text});
        return i + 1;
    }

    qsizetype read_cue_and_speech(qsizetype i)
    {
        QString cue = cue_text(lines_[i].trimmed());
        if (cue.startsWith(QLatin1Char('@')))
            cue = cue.mid(1).trimmed();
        i = emit_element(ElementType::CHARACTER, cue, i);
        for (; i < lines_.size() && !is_blank(i); ++i) {
            const QString trimmed = lines_[i].trimmed();
            if (is_unprinted(trimmed))
                continue;
            elements_.append({is_wrapped_in_parentheses(trimmed) ? ElementType::PARENTHETICAL : ElementType::DIALOGUE,
                              speech_line(trimmed)});
        }
        return i;
    }

    qsizetype read_indented_dialogue(qsizetype i)
    {
        QStringList speech{lines_[i].trimmed()};
        for (++i; i < lines_.size() && !ends_block(i) && !has_only_cue_characters(i); ++i)
            speech.append(lines_[i].trimmed());
        elements_.append({ElementType::DIALOGUE, speech.join(QLatin1Char(' '))});
        return i;
    }

    bool has_only_cue_characters(qsizetype i) const { return reads_as_cue_name(cue_text(lines_[i].trimmed())); }

    qsizetype read_action(qsizetype i)
    {
        QStringList action{action_line(lines_[i])};
        for (++i; i < lines_.size() && !ends_block(i); ++i) {
            if (has_only_cue_characters(i) && followed_by_text(i))
                break;
            if (!is_unprinted(lines_[i].trimmed()))
                action.append(action_line(lines_[i]));
        }
        elements_.append({ElementType::ACTION, action.join(QLatin1Char('\n'))});
        return i;
    }

    const QStringList lines_;
    QList<FountainElement> elements_;
};

}  // namespace

QList<FountainElement> parse_fountain_lines(const QStringList& raw_lines, bool skip_title_page)
{
    FountainReader reader(printed_lines(raw_lines));
    return reader.read(skip_title_page ? reader.first_line_after_title_page() : 0);
}
