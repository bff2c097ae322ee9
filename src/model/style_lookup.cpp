#include "model/style_lookup.h"

#include "model/model_log.h"
#include "model/style_files.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const char* const GARAMOND = "EB Garamond";

struct TextSectionValues {
    int font_size;
    bool bold;
    const char* color;
    int margin_top;
    int margin_bottom;
    int line_height;
};

ordered_json text_section(const TextSectionValues& v)
{
    return {{"font_family", GARAMOND},
            {"font_size", v.font_size},
            {"bold", v.bold},
            {"italic", false},
            {"underline", false},
            {"color", v.color},
            {"background", "transparent"},
            {"text_align", "left"},
            {"letter_spacing", 0},
            {"margin_top", v.margin_top},
            {"margin_bottom", v.margin_bottom},
            {"padding_top", 0},
            {"padding_right", 0},
            {"padding_bottom", 0},
            {"padding_left", 0},
            {"border_width", 0},
            {"border_style", "solid"},
            {"border_color", "#cccccc"},
            {"line_height", v.line_height},
            {"full_width", true}};
}

ordered_json list_section(const char* list_style_type)
{
    ordered_json section = text_section({14, false, "#222222", 4, 12, 140});
    section["list_style_type"] = list_style_type;
    section["columns"] = 1;
    section["item_spacing"] = 4;
    section["indent"] = 24;
    return section;
}

ordered_json styled_box_frame()
{
    ordered_json box = {{"background", "#fff8e8"},
                        {"border_uniform", true},
                        {"border_width", 1},
                        {"border_style", "solid"},
                        {"border_color", "#d8b48a"}};
    for (const char* side : {"top", "right", "bottom", "left"})
        box[std::string("border_") + side + "_width"] = 0;
    for (const char* side : {"top", "right", "bottom", "left"})
        box[std::string("border_") + side + "_style"] = "solid";
    for (const char* side : {"top", "right", "bottom", "left"})
        box[std::string("border_") + side + "_color"] = "#d8b48a";
    box.update(ordered_json{{"border_radius", 8},
                            {"padding_top", 14},
                            {"padding_right", 18},
                            {"padding_bottom", 14},
                            {"padding_left", 18},
                            {"margin_top", 10},
                            {"margin_bottom", 14},
                            {"full_width", true},
                            {"width_value", 80},
                            {"bg_image_b64", ""},
                            {"bg_image_mode", "tile"}});
    return box;
}

struct BoxTextValues {
    int font_size;
    bool bold;
    bool italic;
    const char* color;
    const char* text_align;
    int margin_top;
    int margin_bottom;
    int line_height;
};

ordered_json styled_box_text(const BoxTextValues& v)
{
    return {{"font_family", GARAMOND},
            {"font_size", v.font_size},
            {"bold", v.bold},
            {"italic", v.italic},
            {"underline", false},
            {"color", v.color},
            {"background", "transparent"},
            {"text_align", v.text_align},
            {"margin_top", v.margin_top},
            {"margin_bottom", v.margin_bottom},
            {"padding_top", 0},
            {"padding_right", 0},
            {"padding_bottom", 0},
            {"padding_left", 0},
            {"border_width", 0},
            {"border_style", "solid"},
            {"border_color", "#cccccc"},
            {"border_radius", 0},
            {"line_height", v.line_height}};
}

Style build_embedded_default_style()
{
    Style style;
    style["name"] = "default";
    style["page"] = {{"background", "#ffffff"}, {"text_color", "#222222"}, {"font_family", GARAMOND},
                     {"font_size", 14},         {"padding", 32},           {"max_width", 760}};
    style["h1"] = text_section({30, true, "#111111", 0, 16, 140});
    style["h2"] = text_section({22, true, "#222222", 18, 10, 140});
    style["p"] = text_section({14, false, "#333333", 0, 12, 150});
    style["ul"] = list_section("disc");
    style["ol"] = list_section("decimal");
    style["table"] = {{"font_family", GARAMOND},
                      {"font_size", 13},
                      {"color", "#222222"},
                      {"margin_top", 8},
                      {"margin_bottom", 14},
                      {"border_collapse", true},
                      {"cell_padding", 8},
                      {"cell_border_width", 1},
                      {"cell_border_color", "#cccccc"},
                      {"row_alt_background", "transparent"},
                      {"header_row_background", "#f4f4f4"},
                      {"header_row_color", "#111111"},
                      {"header_row_bold", true},
                      {"caption_enabled", true},
                      {"caption_position", "top"},
                      {"caption_font_family", GARAMOND},
                      {"caption_font_size", 14},
                      {"caption_bold", true},
                      {"caption_italic", false},
                      {"caption_color", "#ffffff"},
                      {"caption_background", "#444444"},
                      {"caption_padding", 8},
                      {"caption_align", "left"}};
    style["image"] = {{"width_percent", 40},
                      {"align", "center"},
                      {"margin_top", 6},
                      {"margin_bottom", 6},
                      {"margin_side", 12},
                      {"label_enabled", true},
                      {"label_position", "below"},
                      {"label_font_family", GARAMOND},
                      {"label_font_size", 12},
                      {"label_bold", false},
                      {"label_italic", true},
                      {"label_underline", false},
                      {"label_color", "#666666"},
                      {"label_background", "transparent"},
                      {"label_align", "center"},
                      {"label_padding", 4},
                      {"label_margin", 4},
                      {"label_border_width", 0},
                      {"label_border_style", "solid"},
                      {"label_border_color", "#cccccc"}};
    style["styled_box"] = {{"box", styled_box_frame()},
                           {"upper", styled_box_text({13, true, false, "#7a5a2a", "left", 0, 6, 140})},
                           {"message", styled_box_text({15, false, true, "#333333", "left", 0, 6, 150})},
                           {"lower", styled_box_text({12, false, false, "#666666", "right", 4, 0, 140})}};
    return style;
}

void overlay_objects(ordered_json& base, const ordered_json& over, int depth)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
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
    style[LOADED_NAME_KEY] = name.toStdString();
    return style;
}

}  // namespace

const Style _EMBEDDED_DEFAULT_STYLE = build_embedded_default_style();

QStringList list_styles()
{
    QStringList names;
    for (const StyleFile& file : style_files())
        names.append(file.name);
    const bool has_default = std::any_of(names.cbegin(), names.cend(), [](const QString& name) {
        return name.compare(DEFAULT_STYLE_NAME, Qt::CaseInsensitive) == 0;
    });
    if (!has_default)
        names.prepend(DEFAULT_STYLE_NAME);
    return names;
}

Style load_style(const QString& name)
{
    const Style base = base_style();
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
        if (QFileInfo::exists(path))
            qCWarning(lcModel) << "Could not read the style file" << path << e.what();
        return std::nullopt;
    }
}

Style overlay_style(const Style& base, const Style& over)
{
    Style result = base;
    if (result.is_object() && over.is_object())
        overlay_objects(result, over, 2);
    return result;
}
