/*
 * Converts three kinds of text settings to and from the JSON object in a record's `extra`. Each
 * from_record starts from a default-constructed struct and mostly passes that struct's own values
 * as fallbacks, so the defaults are kept in one place. Each write_to sets its own keys and leaves
 * the others in the object alone. Plain and dynamic texts use the same key names for line and
 * character spacing.
 */
#include "designer/text_item_records.h"

namespace {

// A value of another type counts as missing: the string "12" gives the fallback instead of an
// exception, while an integer is accepted and converted.
double number_or(const ordered_json& d, std::string_view key, double fallback)
{
    const ordered_json* value = json_find(d, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

// Like number_or, but a missing or non-numeric value stays distinguishable from a real number.
std::optional<double> optional_record_number(const ordered_json& d, std::string_view key)
{
    const ordered_json* value = json_find(d, key);
    return value && value->is_number() ? std::optional<double>(value->get<double>()) : std::nullopt;
}

// An unset value becomes an explicit null, so the key is present either way.
template <typename T>
ordered_json optional_value(const std::optional<T>& value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

}  // namespace

TextRecord TextRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& d = record.extra;
    TextRecord text;
    text.text = json_string(d, "text", text.text);
    text.font = json_optional_string(d, "font");
    text.text_align = json_string(d, "text_align", text.text_align);
    text.line_spacing = number_or(d, "line_spacing", DEFAULT_TEXT_LINE_SPACING);
    text.char_spacing = number_or(d, "char_spacing", DEFAULT_TEXT_CHAR_SPACING);
    return text;
}

void TextRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& d = record.extra;
    d["text"] = text;
    // Unlike the optional list settings, an unset font leaves its key out instead of writing null.
    if (font)
        d["font"] = *font;
    d["text_align"] = text_align;
    d["line_spacing"] = line_spacing;
    d["char_spacing"] = char_spacing;
}

ListRecord ListRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& d = record.extra;
    ListRecord list;
    list.list_style = json_string(d, "list_style", list.list_style);
    list.bullet_char = json_string(d, "bullet_char", list.bullet_char);
    list.icon_name = json_optional_string(d, "icon_name");
    // An empty name means no icon, so it is turned into none and would be written back as null.
    if (list.icon_name && list.icon_name->isEmpty())
        list.icon_name.reset();
    list.icon_size_pt = optional_record_number(d, "icon_size_pt");
    if (const ordered_json* color = json_find(d, "icon_color"))
        list.icon_color = color_from_record(*color);
    return list;
}

void ListRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& d = record.extra;
    d["list_style"] = list_style;
    d["bullet_char"] = bullet_char;
    d["icon_name"] = optional_value(icon_name);
    d["icon_size_pt"] = optional_value(icon_size_pt);
    // Colours need color_to_record first, so optional_value cannot be used here.
    d["icon_color"] = icon_color ? ordered_json(color_to_record(*icon_color)) : ordered_json(nullptr);
}

DynamicTextRecord DynamicTextRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& d = record.extra;
    DynamicTextRecord text;
    text.item_id = json_string(d, "item_id");
    text.templ = json_string(d, "template");
    text.h_align = json_string(d, "h_align", text.h_align);
    text.v_align = json_string(d, "v_align", text.v_align);
    text.font_family = json_string(d, "font_family", text.font_family);
    text.font_size = number_or(d, "font_size", text.font_size);
    text.line_spacing = number_or(d, "line_spacing", text.line_spacing);
    text.char_spacing = number_or(d, "char_spacing", text.char_spacing);
    text.show_border = json_truthy(d, "show_border", text.show_border);
    return text;
}

void DynamicTextRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& d = record.extra;
    d["item_id"] = item_id;
    d["template"] = templ;
    d["h_align"] = h_align;
    d["v_align"] = v_align;
    d["font_family"] = font_family;
    d["font_size"] = font_size;
    d["line_spacing"] = line_spacing;
    d["char_spacing"] = char_spacing;
    d["show_border"] = show_border;
    // Goes out only: from_record does not read this key and leaves last_html at its default.
    d["last_html"] = last_html;
}
