#include "publishing/fountain_text.h"

#include "interchange/fountain_writer.h"
#include "interchange/screenplay_html.h"
#include "publishing/publishable_story.h"
#include "publishing/scene_html_passes.h"

namespace {

const QString CONTINUATION_INDENT = QStringLiteral("   ");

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

QString _html_to_fountain(const QString& html)
{
    // The grid only matters for text stored without its elements, which is read by its margins.
    static const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    return paras_to_fountain(screenplay_html_to_paras(html, metrics, BlankParagraphs::Kept));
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
    while (!text.isEmpty() && text.back().isSpace()) {
        // Two blanks that keep a last cue's empty speech are no trailing white space.
        if (text.endsWith(QLatin1String("\n  ")))
            break;
        text.chop(1);
    }
    return text + u'\n';
}
