/*
 * Gathers font families from style records and turns family names into CSS. The collecting
 * functions return sets, so a family named by several sections or styles counts once, and such a
 * set is what _book_font_faces_css takes. Both rule builders emit rules only for fonts that the
 * font tables list.
 */
#include "publishing/publish_fonts.h"

#include "model/font_tables.h"
#include "model/insert_token.h"
#include "publishing/font_face_css.h"
#include "publishing/publishable_story.h"
#include "publishing/style_values.h"

#include <algorithm>

namespace {

const QString NUMBER_FONT = QStringLiteral("Courier Prime");

// A record that names no family under the key adds nothing.
void add_family(QSet<QString>& families, const StyleValues& record, std::string_view key)
{
    if (const std::optional<QString> family = record.font_family(key))
        families.insert(*family);
}

}  // namespace

QString _font_stack(const QString& family) { return QStringLiteral("'%1', serif").arg(book_font_key(family)); }

QSet<QString> _styles_dict_fonts(const Style& style)
{
    QSet<QString> families;
    const StyleValues sections(style);
    for (const char* section : {"h1", "h2", "p", "ul", "ol", "table"})
        add_family(families, sections.part(section), "font_family");
    add_family(families, sections.part("table"), "caption_font_family");
    add_family(families, sections.part("image"), "label_font_family");
    const StyleValues box = sections.part("styled_box");
    for (const char* part : {"upper", "message", "lower"})
        add_family(families, box.part(part), "font_family");
    return families;
}

QSet<QString> _insert_style_fonts(const Book* book)
{
    // The default style counts even without a book or any insert token.
    QSet<QString> families = _styles_dict_fonts(load_style(QStringLiteral("default")));
    if (!book)
        return families;
    // The names are collected first so that each style is loaded once, however many scenes use it.
    QSet<QString> style_names;
    for (const auto& act : book->acts)
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes)
                style_names.unite(
                    extract_insert_style_names_from_html(scene->current_version_text(SceneTextKind::Book)));
    for (const QString& name : style_names)
        families.unite(_styles_dict_fonts(load_style(name)));
    return families;
}

QString _book_font_faces_css(const QSet<QString>& families)
{
    QStringList keys;
    for (const QString& family : families) {
        const QString key = book_font_key(family);
        // Two family names can come down to the same key, and the second check keeps its rules
        // from being written twice.
        if (font_tables().BOOK_FONTS.contains(key) && !keys.contains(key))
            keys.append(key);
    }
    // A QSet has no dependable order; sorting makes equal sets give the same CSS text.
    std::sort(keys.begin(), keys.end());
    QStringList rules;
    for (const QString& key : keys)
        rules.append(build_book_font_face_css(key));
    // A font that yields no rules would otherwise leave a blank line in the joined text.
    rules.removeAll(QString());
    return rules.join(u'\n');
}

QString _screenplay_font_faces_css(const QString& family)
{
    QStringList families;
    if (font_tables().SCREENPLAY_FONTS.contains(NUMBER_FONT))
        families.append(NUMBER_FONT);
    // Choosing the number font itself must not add it a second time.
    if (family != NUMBER_FONT && font_tables().SCREENPLAY_FONTS.contains(family))
        families.append(family);
    QStringList rules;
    for (const QString& name : families)
        rules.append(build_screenplay_font_face_css(name));
    rules.removeAll(QString());
    return rules.join(u'\n');
}
