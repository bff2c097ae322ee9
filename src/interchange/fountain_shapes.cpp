#include "interchange/fountain_shapes.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A name in capitals of any script, which may hold digits, "#" and "&" ("MAN #1", "BRICK &
// STEEL"), followed by extensions in parentheses that may be in lower case ("(on the radio)").
// "!" and "?" are not allowed, so that a shout stays in the action.
bool reads_as_cue_name(const QString& cue)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^([^()!?:;*_~=<>\[\]]+?)\s*(\([^()]*\)\s*)*$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = PATTERN.match(cue);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1);
    return !fountain_has_lower_case(name)
           && std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isUpper(); });
}

}  // namespace

bool fountain_has_lower_case(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
}

bool fountain_reads_as_scene_heading(const QString& trimmed)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^(?:INT\.|EXT\.|(?:INT/EXT|I/E|EST)[. \t]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return PATTERN.match(trimmed).hasMatch();
}

bool fountain_reads_as_transition(const QString& trimmed)
{
    // "She points to:" is a sentence, so only the standard transitions are read in any case.
    static const QRegularExpression STANDARD(
        QStringLiteral(R"(^(?:(?:CUT|DISSOLVE|SMASH|MATCH CUT) )?TO:$|^FADE (?:OUT|IN|TO BLACK)\.?:?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return STANDARD.match(trimmed).hasMatch()
           || (trimmed.endsWith(QLatin1String("TO:")) && !fountain_has_lower_case(trimmed));
}

bool fountain_reads_as_centred(const QString& trimmed)
{
    return trimmed.size() > 2 && trimmed.startsWith(QLatin1Char('>')) && trimmed.endsWith(QLatin1Char('<'));
}

bool fountain_is_unprinted(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char('='));
}

bool fountain_is_forced_heading(const QString& trimmed)
{
    return trimmed.size() > 1 && trimmed[0] == QLatin1Char('.') && trimmed[1] != QLatin1Char('.');
}

QString fountain_cue_text(const QString& trimmed)
{
    return trimmed.endsWith(QLatin1Char('^')) ? trimmed.chopped(1).trimmed() : trimmed;
}

bool fountain_has_cue_characters(const QString& trimmed) { return reads_as_cue_name(fountain_cue_text(trimmed)); }

bool fountain_reads_as_cue(const QString& trimmed)
{
    static const QRegularExpression CAMERA_TALK(QStringLiteral("CAMERA|CLOSE UP|ANGLE"));
    return fountain_has_cue_characters(trimmed) && !trimmed.toUpper().contains(CAMERA_TALK);
}

bool fountain_is_wrapped_in_parentheses(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'));
}

bool fountain_starts_indented(const QString& line)
{
    return line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1String("    "));
}

bool fountain_is_kept_empty_line(const QString& line) { return line == QLatin1String("  "); }
