#include "publishing/scene_markup.h"

#include "publishing/html_tags.h"

namespace {

constexpr QStringView TOKEN_START(u"[insert:");
const QLatin1StringView TABLE_TAG("table");
const QLatin1StringView PICTURE_TAG("img");

// True when a start tag of `name` (any case, not the start of a longer name) opens at `at`.
bool opens_tag(QStringView html, qsizetype at, QLatin1StringView name)
{
    const qsizetype after = at + 1 + name.size();
    if (after > html.size() || html.sliced(at + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    return after == html.size() || !(html[after].isLetterOrNumber() || html[after] == u'-');
}

}  // namespace

SceneMarkup SceneMarkup::of(QStringView html)
{
    // From one "<" or "[" to the next: a search for one character is many times faster than a
    // look at every character.
    SceneMarkup markup;
    for (qsizetype at = html.indexOf(u'<'); at >= 0 && !(markup.tables && markup.pictures);
         at = html.indexOf(u'<', at + 1)) {
        markup.tables = markup.tables || opens_tag(html, at, TABLE_TAG);
        markup.pictures = markup.pictures || opens_tag(html, at, PICTURE_TAG);
    }
    markup.tokens = tokens_in(html);
    return markup;
}

void SceneMarkup::note_tag(const HtmlTag& tag)
{
    if (tag.closing)
        return;
    tables = tables || tag.is(TABLE_TAG);
    pictures = pictures || tag.is(PICTURE_TAG);
}

bool SceneMarkup::tokens_in(QStringView html)
{
    for (qsizetype at = html.indexOf(u'['); at >= 0; at = html.indexOf(u'[', at + 1))
        if (html.sliced(at).startsWith(TOKEN_START, Qt::CaseInsensitive))
            return true;
    return false;
}
