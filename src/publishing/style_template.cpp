/*
 * Completes loaded styles from a template whose fonts depend on the families at hand, and seeds
 * the user's styles folder with that template. merge_defaults() overlays first and cleans font
 * names last, so names from either source go through the same step. The seeding looks through the
 * folders of _style_dirs() and writes only when none of them holds the file.
 */
#include "publishing/style_template.h"

#include "model/style_files.h"
#include "model/style_records.h"
#include "platform/guarded.h"
#include "publishing/font_face_css.h"
#include "publishing/style_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcStyleTemplate, "publishing.styles")

namespace {

const char* const FALLBACK_FONT = "Georgia";

// "Torvel Asap" -> "Asap" in the font fields, where the rest is a book family.
void normalise_font_names(Style& style)
{
    const auto normalise = [](ordered_json& record, const char* key) {
        auto value = record.find(key);
        // A missing or non-text font stays as it is. Looking it up with find() matters: the []
        // operator would add a null entry to the record.
        if (value != record.end() && value->is_string())
            *value = book_font_key(to_qstring(*value)).toStdString();
    };
    for (const char* section : {"h1", "h2", "p", "ul", "ol", "table", "image"}) {
        auto record = style.find(section);
        if (record == style.end() || !record->is_object())
            continue;
        for (const char* key : {"font_family", "caption_font_family", "label_font_family"})
            normalise(*record, key);
    }
    // The styled box keeps its fonts one level deeper, in its parts, where the loop above does not
    // reach.
    auto box = style.find("styled_box");
    if (box == style.end() || !box->is_object())
        return;
    for (const char* part : {"box", "upper", "message", "lower"}) {
        auto record = box->find(part);
        if (record != box->end() && record->is_object())
            normalise(*record, "font_family");
    }
}

bool default_style_file_exists()
{
    const QStringList folders = _style_dirs();
    return std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return QFileInfo::exists(QDir(folder).filePath(DEFAULT_STYLE_FILE));
    });
}

}  // namespace

Style default_style() { return style_template_for_font(first_available_font()); }

Style merge_defaults(const ordered_json& loaded)
{
    Style style = overlay_style(default_style(), loaded);
    normalise_font_names(style);
    return style;
}

QString first_available_font(const QString& preferred)
{
    const QStringList loaded = available_fonts();
    if (loaded.contains(preferred))
        return preferred;
    return loaded.isEmpty() ? QString::fromLatin1(FALLBACK_FONT) : loaded.first();
}

void ensure_default_style_file()
{
    // The folder lookup and the building of the template stand inside the guard too, so a throw
    // from either is handled like a failed write.
    guarded(lcStyleTemplate(), "Could not write the default style:", [] {
        if (default_style_file_exists())
            return;
        Style style = default_style();
        style["name"] = DEFAULT_STYLE_NAME.toStdString();
        write_style_file(QDir(_styles_dir()).filePath(DEFAULT_STYLE_FILE), style);
    });
}
