/*
 * Builds the template style as JSON records, keeping nothing between calls.
 * style_template_for_font converts the font name once and passes it to the section builders. Text
 * sections start from block_record and lay their own values over it through block_with; lists add
 * marker fields to that, and the styled box nests four such blocks. Tables and images have flat
 * records of their own and take nothing from the block. ordered_json keeps insertion order, so the
 * order of the statements is also the order of the fields in a record.
 */
#include "model/style_records.h"

namespace {

// Each name becomes the middle of three block keys, so changing one renames those fields in every
// block record; the array's order is the order in which the sides are written.
const char* const SIDES[] = {"top", "right", "bottom", "left"};

// The record every text block shares: headings, paragraphs, lists and the styled box's parts.
ordered_json block_record(const std::string& font)
{
    ordered_json block = {{"font_family", font},
                          {"font_size", 14},
                          {"bold", false},
                          {"italic", false},
                          {"underline", false},
                          {"color", "#222222"},
                          {"background", "transparent"},
                          {"text_align", "left"},
                          {"margin_top", 4},
                          {"margin_bottom", 8},
                          {"padding_top", 0},
                          {"padding_right", 0},
                          {"padding_bottom", 0},
                          {"padding_left", 0},
                          {"border_uniform", true},
                          {"border_width", 0},
                          {"border_style", "solid"},
                          {"border_color", "#cccccc"}};
    // Gives each side its own width, style and color, as in "border_top_width", with the same
    // starting values as the uniform border fields. The two sets are independent: the styled box
    // sets border_width to 1 and its border_top_width stays 0.
    for (const char* side : SIDES) {
        const std::string prefix = std::string("border_") + side;
        block[prefix + "_width"] = 0;
        block[prefix + "_style"] = "solid";
        block[prefix + "_color"] = "#cccccc";
    }
    // These keys are new to the block, so update appends them after the side fields. Putting them
    // in the first list would move them ahead of the sides.
    block.update(ordered_json{{"border_radius", 0},
                              {"line_height", 140},
                              {"letter_spacing", 0},
                              {"word_spacing", 0},
                              {"text_transform", "none"},
                              {"full_width", true},
                              {"width_value", 50}});
    return block;
}

// Lays `values` over a fresh block: a key the block has keeps its place and takes the new value,
// so {"margin_top", 18} replaces the 4. A key the block lacks is appended without complaint, so a
// misspelt name adds a stray field and leaves the default standing.
ordered_json block_with(const std::string& font, const ordered_json& values)
{
    ordered_json block = block_record(font);
    block.update(values);
    return block;
}

// A block with list fields after it. The margins come out as 4 and 12, the 12 replacing the
// block's 8, while the font size and the other text fields stay the block's.
ordered_json list_record(const std::string& font, const char* list_style_type, bool with_icon)
{
    ordered_json list = block_with(font, {{"margin_top", 4}, {"margin_bottom", 12}});
    list.update(ordered_json{
        {"list_style_type", list_style_type}, {"columns", 1}, {"indent", 24}, {"marker_gap", 8}, {"marker_size", 14}});
    // Only a list made with an icon has this key at all, so code reading an "ol" section must cope
    // with its absence. The marker fields are added in two updates so that it lands between
    // marker_size and marker_color.
    if (with_icon)
        list["marker_icon"] = "";
    list.update(ordered_json{{"marker_color", "#444444"}, {"item_spacing", 6}});
    return list;
}

// Not based on block_record, so a change to the shared defaults does not reach tables. The family
// is written twice, for the cells and for the caption; a further font field would have to be
// filled from `font` here too.
ordered_json table_record(const std::string& font)
{
    return {{"font_family", font},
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
            {"caption_font_family", font},
            {"caption_font_size", 14},
            {"caption_bold", true},
            {"caption_italic", false},
            {"caption_color", "#ffffff"},
            {"caption_background", "#444444"},
            {"caption_padding", 8},
            {"caption_align", "left"}};
}

// The label is the only text here, so label_font_family is the one field that takes the font.
ordered_json image_record(const std::string& font)
{
    return {{"align", "left"},
            {"width_percent", 40},
            {"margin_top", 6},
            {"margin_bottom", 6},
            {"margin_side", 12},
            {"border_radius", 0},
            {"label_enabled", true},
            {"label_position", "below"},
            {"label_font_family", font},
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
            {"label_border_color", "#cccccc"},
            {"label_border_radius", 0}};
}

// Nests four full blocks: the frame under "box" and its three text parts. Each part carries its
// own font, margins and border fields, and none inherits from "box" in this record.
ordered_json styled_box_record(const std::string& font)
{
    ordered_json box = block_with(font, {{"background", "#fff8e8"},
                                         {"border_width", 1},
                                         {"border_color", "#d8b48a"},
                                         {"border_radius", 8},
                                         {"padding_top", 14},
                                         {"padding_right", 18},
                                         {"padding_bottom", 14},
                                         {"padding_left", 18},
                                         {"margin_top", 10},
                                         {"margin_bottom", 14},
                                         {"width_value", 80}});
    // The background picture fields belong to the frame alone, so they are set here and not in
    // block_record, which would give them to every heading, paragraph and list. They must be set
    // before the return, which copies `box` into the result.
    box["bg_image_b64"] = "";
    box["bg_image_mode"] = "tile";
    return {{"box", box},
            {"upper", block_with(font, {{"font_size", 13},
                                        {"bold", true},
                                        {"color", "#7a5a2a"},
                                        {"text_align", "left"},
                                        {"margin_top", 0},
                                        {"margin_bottom", 6},
                                        {"line_height", 140}})},
            {"message", block_with(font, {{"font_size", 15},
                                          {"italic", true},
                                          {"color", "#333333"},
                                          {"text_align", "left"},
                                          {"margin_top", 0},
                                          {"margin_bottom", 6},
                                          {"line_height", 150}})},
            {"lower", block_with(font, {{"font_size", 12},
                                        {"color", "#666666"},
                                        {"text_align", "right"},
                                        {"margin_top", 4},
                                        {"margin_bottom", 0},
                                        {"line_height", 140}})}};
}

}  // namespace

Style style_template_for_font(const QString& font)
{
    const std::string family = font.toStdString();
    Style style;
    style["name"] = "Untitled";
    style["page"] = {{"background", "#ffffff"}};
    // Only the fields listed differ from the block or are pinned; the rest fall through. The
    // heading keeps line_height 140, for example, while the paragraph below raises it to 150.
    style["h1"] = block_with(
        family, {{"font_size", 30}, {"bold", true}, {"color", "#111111"}, {"margin_top", 0}, {"margin_bottom", 16}});
    style["h2"] = block_with(
        family, {{"font_size", 22}, {"bold", true}, {"color", "#222222"}, {"margin_top", 18}, {"margin_bottom", 10}});
    style["p"] = block_with(
        family,
        {{"font_size", 14}, {"color", "#333333"}, {"margin_top", 0}, {"margin_bottom", 12}, {"line_height", 150}});
    style["ul"] = list_record(family, "disc", true);
    style["ol"] = list_record(family, "decimal", false);
    style["table"] = table_record(family);
    style["image"] = image_record(family);
    style["styled_box"] = styled_box_record(family);
    return style;
}
