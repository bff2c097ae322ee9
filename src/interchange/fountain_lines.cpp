#include "interchange/fountain_lines.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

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
    static const QRegularExpression PATTERN(
        QStringLiteral(
            R"(^(?:.*\s+TO:|TO:|CUT TO:|DISSOLVE TO:|SMASH TO:|MATCH CUT TO:|FADE (?:OUT|IN|TO BLACK)\.?:?)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return PATTERN.match(trimmed).hasMatch() || (trimmed.endsWith(QLatin1String("TO:")) && !has_lower_case(trimmed));
}

// Capitals, digits, blanks, apostrophes, parentheses, hyphens and full stops only.
bool has_only_cue_characters(const QString& trimmed)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^[A-Z0-9 '().\-]+$)"));
    return PATTERN.match(trimmed).hasMatch();
}

bool is_wrapped_in_parentheses(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'));
}

class FountainReader {
public:
    explicit FountainReader(const QStringList& lines) : lines_(lines) {}

    QList<FountainElement> read(qsizetype from)
    {
        qsizetype i = from;
        while (i < lines_.size()) {
            const QString trimmed = lines_[i].trimmed();
            if (trimmed.isEmpty())
                ++i;
            else if (is_scene_heading(trimmed))
                i = emit_line(ElementType::SCENE, i);
            else if (is_transition(trimmed))
                i = emit_line(ElementType::TRANSITION, i);
            else if (is_cue(i))
                i = read_cue_and_speech(i);
            else if (is_wrapped_in_parentheses(trimmed))
                i = emit_line(ElementType::PARENTHETICAL, i);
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

    bool is_cue(qsizetype i) const
    {
        static const QRegularExpression CAPITAL(QStringLiteral("[A-Z]"));
        static const QRegularExpression CAMERA_TALK(QStringLiteral("CAMERA|CLOSE UP|ANGLE"));
        const QString trimmed = lines_[i].trimmed();
        return has_only_cue_characters(trimmed) && trimmed.contains(CAPITAL) && (i == 0 || is_blank(i - 1))
               && !trimmed.toUpper().contains(CAMERA_TALK) && followed_by_text(i);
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

    qsizetype emit_line(ElementType type, qsizetype i)
    {
        elements_.append({type, lines_[i].trimmed()});
        return i + 1;
    }

    qsizetype read_cue_and_speech(qsizetype i)
    {
        i = emit_line(ElementType::CHARACTER, i);
        for (; i < lines_.size() && !is_blank(i); ++i) {
            const QString trimmed = lines_[i].trimmed();
            elements_.append(
                {is_wrapped_in_parentheses(trimmed) ? ElementType::PARENTHETICAL : ElementType::DIALOGUE, trimmed});
        }
        return i;
    }

    qsizetype read_indented_dialogue(qsizetype i)
    {
        QStringList speech{lines_[i].trimmed()};
        for (++i; i < lines_.size() && !ends_block(i) && !has_only_cue_characters(lines_[i].trimmed()); ++i)
            speech.append(lines_[i].trimmed());
        elements_.append({ElementType::DIALOGUE, speech.join(QLatin1Char(' '))});
        return i;
    }

    qsizetype read_action(qsizetype i)
    {
        QStringList action{lines_[i]};
        for (++i; i < lines_.size() && !ends_block(i); ++i) {
            if (has_only_cue_characters(lines_[i].trimmed()) && followed_by_text(i))
                break;
            action.append(lines_[i]);
        }
        elements_.append({ElementType::ACTION, action.join(QLatin1Char('\n'))});
        return i;
    }

    const QStringList& lines_;
    QList<FountainElement> elements_;
};

}  // namespace

QList<FountainElement> parse_fountain_lines(const QStringList& raw_lines, bool skip_title_page)
{
    FountainReader reader(raw_lines);
    return reader.read(skip_title_page ? reader.first_line_after_title_page() : 0);
}
