/*
 * Turns a style name into a complete record: the base is read from the "default" file or, failing
 * that, taken from a copy built in memory at start-up, and the named file is laid over it.
 * load_style() drives this through style_path(), read_style_file() and overlay_style(). A style
 * that cannot be read ends in the base instead of an exception, and the name stored in the record
 * tells the caller which style it really got.
 */
#include "model/style_lookup.h"

#include "model/model_log.h"
#include "model/style_files.h"
#include "model/style_records.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

const char* const GARAMOND = "EB Garamond";

// The keys of the built-in default's sections, in its order: fewer than the template has, since
// it predates the template's later keys.
const std::initializer_list<const char*> TEXT_KEYS = {
    "font_family",  "font_size",      "bold",         "italic",        "underline",   "color",         "background",
    "text_align",   "letter_spacing", "margin_top",   "margin_bottom", "padding_top", "padding_right", "padding_bottom",
    "padding_left", "border_width",   "border_style", "border_color",  "line_height", "full_width"};
const std::initializer_list<const char*> LIST_KEYS = {"list_style_type", "columns", "item_spacing", "indent"};
const std::initializer_list<const char*> IMAGE_KEYS = {
    "width_percent", "align",           "margin_top",         "margin_bottom",      "margin_side",
    "label_enabled", "label_position",  "label_font_family",  "label_font_size",    "label_bold",
    "label_italic",  "label_underline", "label_color",        "label_background",   "label_align",
    "label_padding", "label_margin",    "label_border_width", "label_border_style", "label_border_color"};
// Unlike TEXT_KEYS this has border_radius, but neither letter_spacing nor full_width.
const std::initializer_list<const char*> BOX_TEXT_KEYS = {
    "font_family",  "font_size",    "bold",          "italic",        "underline",     "color",          "background",
    "text_align",   "margin_top",   "margin_bottom", "padding_top",   "padding_right", "padding_bottom", "padding_left",
    "border_width", "border_style", "border_color",  "border_radius", "line_height"};

// The record's values of `keys`, in that order.
ordered_json picked(const ordered_json& record, std::initializer_list<const char*> keys)
{
    ordered_json picked = ordered_json::object();
    // at() throws on a key the record lacks. The built-in default is built during static
    // initialisation, where nothing catches it, so each listed key must stay in the template.
    for (const char* key : keys)
        picked[key] = record.at(key);
    return picked;
}

ordered_json picked(const ordered_json& record, std::initializer_list<const char*> keys,
                    std::initializer_list<const char*> more_keys)
{
    ordered_json section = picked(record, keys);
    section.update(picked(record, more_keys));
    return section;
}

// The styled box's frame: no typography, and its per-side borders take the frame's colour.
ordered_json box_frame(const ordered_json& box)
{
    ordered_json frame = picked(box, {"background", "border_uniform", "border_width", "border_style", "border_color"});
    // Widths and styles are copied side by side, such as border_top_width, but border_top_color
    // gets the value of border_color. The outer loop runs over the parts, so the four widths come
    // first, then the styles, then the colours.
    for (const char* part : {"width", "style", "color"})
        for (const char* side : {"top", "right", "bottom", "left"}) {
            const std::string key = std::string("border_") + side + "_" + part;
            frame[key] = std::string_view(part) == "color" ? box.at("border_color") : box.at(key);
        }
    frame.update(
        picked(box, {"border_radius", "padding_top", "padding_right", "padding_bottom", "padding_left", "margin_top",
                     "margin_bottom", "full_width", "width_value", "bg_image_b64", "bg_image_mode"}));
    return frame;
}

// The template's values in the keys and order of the first built-in style, with the few values
// that style has of its own.
Style build_embedded_default_style()
{
    const Style tmpl = style_template_for_font(QString::fromLatin1(GARAMOND));
    Style style;
    style["name"] = "default";
    style["page"] = {{"background", "#ffffff"}, {"text_color", "#222222"}, {"font_family", GARAMOND},
                     {"font_size", 14},         {"padding", 32},           {"max_width", 760}};
    for (const char* section : {"h1", "h2", "p"})
        style[section] = picked(tmpl.at(section), TEXT_KEYS);
    for (const char* section : {"ul", "ol"}) {
        style[section] = picked(tmpl.at(section), TEXT_KEYS, LIST_KEYS);
        style[section]["item_spacing"] = 4;
    }
    style["table"] = tmpl.at("table");
    style["image"] = picked(tmpl.at("image"), IMAGE_KEYS);
    style["image"]["align"] = "center";
    const ordered_json& box = tmpl.at("styled_box");
    style["styled_box"] = {{"box", box_frame(box.at("box"))},
                           {"upper", picked(box.at("upper"), BOX_TEXT_KEYS)},
                           {"message", picked(box.at("message"), BOX_TEXT_KEYS)},
                           {"lower", picked(box.at("lower"), BOX_TEXT_KEYS)}};
    return style;
}

// The depth is how many more levels may be merged. From 2, laying {styled_box: {upper: {color}}}
// over the base merges styled_box at 2 and upper at 1, then at 0 replaces color alone, so the
// other keys of upper stay. An object met at 0 replaces the old value whole.
void overlay_objects(ordered_json& base, const ordered_json& over, int depth)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
        // Looked up afresh for each key, since adding a key to an ordered_json can move its
        // elements and invalidate older iterators.
        auto existing = base.find(it.key());
        if (depth > 0 && existing != base.end() && existing->is_object() && it->is_object())
            overlay_objects(*existing, *it, depth - 1);
        else
            base[it.key()] = *it;
    }
}

// The base every named style is laid over: the "default" file when it reads, else the built-in copy.
Style base_style() { return read_style_file(style_path(DEFAULT_STYLE_NAME)).value_or(_EMBEDDED_DEFAULT_STYLE); }

Style with_loaded_name(Style style, const QString& name)
{
    // Set on the finished record, so it replaces a "__name__" that the file itself may hold.
    style[LOADED_NAME_KEY] = name.toStdString();
    return style;
}

}  // namespace

// Stays below the key lists it is built from, as the objects of a file are initialised from top to
// bottom.
const Style _EMBEDDED_DEFAULT_STYLE = build_embedded_default_style();

QStringList list_styles()
{
    QStringList names;
    for (const StyleFile& file : style_files())
        names.append(file.name);
    // A file "Default.json" counts, so its name stays as spelled at its sorted place and no second
    // entry is added.
    const bool has_default = std::any_of(names.cbegin(), names.cend(), [](const QString& name) {
        return name.compare(DEFAULT_STYLE_NAME, Qt::CaseInsensitive) == 0;
    });
    if (!has_default)
        names.prepend(DEFAULT_STYLE_NAME);
    return names;
}

Style load_style(const QString& name)
{
    // Read anew on each call, so a changed default file shows at the next load.
    const Style base = base_style();
    // The name test has to come before style_path(), which puts the name into a path. The
    // comparison with the default name is exact: "Default" goes on to a file lookup of its own.
    if (name.isEmpty() || name == DEFAULT_STYLE_NAME || !is_safe_style_name(name))
        return with_loaded_name(base, DEFAULT_STYLE_NAME);
    const std::optional<Style> style = read_style_file(style_path(name));
    if (!style)
        return with_loaded_name(base, DEFAULT_STYLE_NAME);  // callers can tell that the style was not found
    return with_loaded_name(overlay_style(base, *style), name);
}

std::optional<Style> read_style_file(const QString& path)
{
    try {
        Style style = read_json_file(path, MAX_STYLE_FILE_BYTES, QStringLiteral("The style file %1").arg(path));
        // Anything but a non-empty object counts as no style: its sections could not be read.
        if (!style.is_object() || style.empty())
            return std::nullopt;
        return style;
    } catch (const std::runtime_error& e) {
        // A missing file is an ordinary case, as when there is no default file, and is not logged;
        // one that exists but cannot be read is.
        if (QFileInfo::exists(path))
            qCWarning(lcModel) << "Could not read the style file" << path << e.what();
        return std::nullopt;
    }
}

Style overlay_style(const Style& base, const Style& over)
{
    Style result = base;
    // When either record is not an object, the base comes back unchanged.
    if (result.is_object() && over.is_object())
        overlay_objects(result, over, 2);
    return result;
}
