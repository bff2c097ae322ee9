#include "publishing/fountain_text.h"

#include "publishing/publishable_story.h"
#include "publishing/scene_html_passes.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype LONGEST_CUE = 40;
const QString CONTINUATION_INDENT = QStringLiteral("   ");

const QRegularExpression LINE_END(QStringLiteral("</p\\s*>|<br\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
const QRegularExpression TAG(QStringLiteral("<[^>]*>"));
const QRegularExpression BLANK_RUNS(QStringLiteral("[ \\t]+"));
const QRegularExpression
    SCENE_HEADING(QStringLiteral("^\\s*(?:INT\\.?/EXT\\.?|EXT\\.?/INT\\.?|INT|EXT|EST|I/E)\\.?\\b"),
                  QRegularExpression::CaseInsensitiveOption);
const QRegularExpression CUE(QStringLiteral("^[A-Z][A-Z0-9 .'\\-]*(?:\\s*\\([^()]*\\))?$"));

bool is_upper_case(const QString& line) { return line == line.toUpper(); }

bool is_transition(const QString& line)
{
    if (!is_upper_case(line))
        return false;
    return line.endsWith(QLatin1StringView("TO:")) || line == QLatin1StringView("FADE IN")
           || line == QLatin1StringView("FADE OUT") || line == QLatin1StringView("FADE TO BLACK")
           || line == QLatin1StringView("FADE TO BLACK.") || line.startsWith(QLatin1StringView("CUT TO:"));
}

bool is_character_cue(const QString& line)
{
    return is_upper_case(line) && line.size() <= LONGEST_CUE && !line.endsWith(u'.') && CUE.match(line).hasMatch();
}

QString plain_line(QString piece)
{
    piece.remove(TAG);
    piece.replace(QLatin1StringView("&nbsp;"), QLatin1StringView(" "));
    piece.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"));
    piece.replace(QLatin1StringView("&gt;"), QLatin1StringView(">"));
    piece.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""));
    piece.replace(QLatin1StringView("&#39;"), QLatin1StringView("'"));
    piece.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));  // last, so "&amp;lt;" stays "&lt;"
    return piece.replace(BLANK_RUNS, QStringLiteral(" ")).trimmed();
}

void drop_empty_edges(QStringList& lines)
{
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
}

// Writes classified lines, keeping track of a speech: a cue opens one, and it runs on through
// parentheticals and dialogue until prose or another element ends it.
class FountainLines {
public:
    void add(const QString& line)
    {
        if (line.isEmpty()) {
            in_dialogue_ = false;
            if (lines_.isEmpty() || !lines_.last().isEmpty())
                lines_.append(QString());
            return;
        }
        const FountainLineShape shape = _fountain_line_shape(line);
        switch (shape) {
        case FountainLineShape::SceneHeading:
            start_element(line.toUpper());
            return;
        case FountainLineShape::Transition:
            start_element(QStringLiteral("> ") + line);
            return;
        case FountainLineShape::CharacterCue:
            start_element(line);
            in_dialogue_ = true;
            dialogue_lines_ = 0;
            return;
        case FountainLineShape::Parenthetical:
        case FountainLineShape::Other:
            break;
        }
        if (in_dialogue_ && shape == FountainLineShape::Parenthetical) {
            lines_.append(line);
        } else if (in_dialogue_ && (dialogue_lines_ == 0 || !_is_action_shaped(line))) {
            lines_.append(line);
            ++dialogue_lines_;
        } else {
            start_element(line);
        }
    }

    QString text()
    {
        drop_empty_edges(lines_);
        return lines_.join(u'\n');
    }

private:
    // A new element stands apart from what came before, by one empty line.
    void start_element(const QString& line)
    {
        in_dialogue_ = false;
        if (!lines_.isEmpty() && !lines_.last().isEmpty())
            lines_.append(QString());
        lines_.append(line);
    }

    QStringList lines_;
    bool in_dialogue_ = false;
    int dialogue_lines_ = 0;
};

// "Key: " and the first non-blank line, each further one indented beneath it; nothing when
// every line is blank.
QStringList title_page_entry(const QString& key, const QString& value)
{
    QStringList entry;
    for (const QString& line : value.split(u'\n')) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            entry.append((entry.isEmpty() ? key + QStringLiteral(": ") : CONTINUATION_INDENT) + text);
    }
    return entry;
}

QStringList fountain_title_page(const ScreenplaySettings& settings)
{
    const QString title = _detab(settings.title).trimmed();
    const QString author = settings.written_by.trimmed();
    QStringList lines{QStringLiteral("Title: ") + (title.isEmpty() ? QStringLiteral("Untitled") : title),
                      QStringLiteral("Credit: Written by"),
                      QStringLiteral("Author: ") + (author.isEmpty() ? QStringLiteral("Anonymous") : author)};
    lines += title_page_entry(QStringLiteral("Notes"), settings.info);
    lines += title_page_entry(QStringLiteral("Contact"), settings.contact_info);
    return lines;
}

}  // namespace

bool _is_action_shaped(const QString& line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLower(); });
}

FountainLineShape _fountain_line_shape(const QString& line)
{
    if (SCENE_HEADING.match(line).hasMatch())
        return FountainLineShape::SceneHeading;
    if (is_transition(line))
        return FountainLineShape::Transition;
    if (is_character_cue(line))
        return FountainLineShape::CharacterCue;
    if (line.startsWith(u'(') && line.endsWith(u')'))
        return FountainLineShape::Parenthetical;
    return FountainLineShape::Other;
}

QString _html_to_fountain(const QString& html)
{
    QStringList lines;
    for (const QString& piece : html.split(LINE_END))
        lines.append(plain_line(piece));
    drop_empty_edges(lines);
    FountainLines fountain;
    for (const QString& line : std::as_const(lines))
        fountain.add(line);
    return fountain.text();
}

QString _build_fountain_text(const Book* book, const ScreenplaySettings& settings)
{
    QStringList lines = fountain_title_page(settings);
    lines.append(QString());
    bool any_scene = false;
    for (const auto& act : _iter_body_acts(book))
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes) {
                const QString text = _html_to_fountain(
                    _clean_html_body(_get_publishable_scene_content(*scene, SceneTextKind::Screenplay)));
                if (text.isEmpty())
                    continue;
                lines += {text, QString()};
                any_scene = true;
            }
    if (!any_scene)
        lines += {QStringLiteral("FADE IN:"), QString()};
    QString text = lines.join(u'\n');
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text + u'\n';
}
