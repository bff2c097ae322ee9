// A saved project with a designed book, built by hand as the designer saves it: one book, a
// master layout "M" (a body page "Body" and a frame "Map"), a matter layout "P" in "Clear" mode and
// an only-frames layout "F".
#pragma once

#include "platform/json.h"

#include <string>

namespace designed_project {

// A book of `chapters` chapters of one scene each; ids are "<id>-ch<n>" and "<id>-sc<n>".
inline ordered_json book(const std::string& id, int chapters = 1, bool publish = true)
{
    ordered_json list = ordered_json::array();
    for (int n = 1; n <= chapters; ++n)
        list.push_back({{"id", id + "-ch" + std::to_string(n)},
                        {"name", "Chapter"},
                        {"scenes", {{{"id", id + "-sc" + std::to_string(n)}, {"name", "S"}, {"publish", publish}}}}});
    return {{"id", id}, {"name", "Book " + id}, {"acts", {{{"id", id + "-act"}, {"name", "Act"}, {"chapters", list}}}}};
}

inline ordered_json page(const std::string& name, const std::string& type, ordered_json extra = ordered_json::object())
{
    ordered_json item{
        {"type", "PageItem"},    {"id", "id-" + name},
        {"zValue", 0},           {"page_type", type},
        {"unit", "mm"},          {"logical_width", 148},
        {"logical_height", 210}, {"logical_margins", {{"top", 10}, {"bottom", 12}, {"left", 15}, {"right", 25}}}};
    item.update(extra);
    item["name"] = name;
    return item;
}

inline ordered_json frame(const std::string& name, double width, ordered_json insert_at)
{
    return {{"type", "FrameItem"},
            {"id", "id-" + name},
            {"zValue", 0},
            {"rect", {{"x", 0}, {"y", 0}, {"w", width}, {"h", 72}}},
            {"alignment", "Alternate"},
            {"width_percent", 50},
            {"insert_at", insert_at},
            {"ignore_blanks", true},
            {"name", name}};
}

inline ordered_json content(const std::string& id, const std::string& layout, bool master, bool publish,
                            const std::string& book_id = "b1")
{
    return {{"id", id},         {"name", "Content " + id}, {"layout_id", layout},   {"book_id", book_id},
            {"master", master}, {"publish", publish},      {"instance_id", nullptr}};
}

inline ordered_json layout(const std::string& id, ordered_json refs, const std::string& mode = "Book")
{
    ordered_json record{{"id", id}, {"name", "Layout " + id}, {"items", refs}};
    if (!mode.empty())
        record["preview_settings"] = {{"mode", mode},
                                      {"book",
                                       {{"font", "Lora"},
                                        {"size", 11},
                                        {"line_height", 1.4},
                                        {"align", -5},
                                        {"color", "#222222"},
                                        {"tab_spaces", 4}}}};
    return record;
}

inline ordered_json ref(const std::string& type, const std::string& name)
{
    return {{"type", type}, {"item_id", name}};
}

// One book with a master layout "M" (a body page and a frame), a matter layout "P" and an
// only-frames layout "F".
inline ordered_json project()
{
    ordered_json items{page("Body", "Main Content"), page("Matter", "Paratext"), page("Cover", "Only Frames"),
                       frame("Map", 144, {"Scene Start", "Chapter End"}), frame("Badge", 36, {"Book Start"})};
    ordered_json layouts{layout("M", {ref("page", "Body"), ref("frame", "Map")}),
                         layout("P", {ref("page", "Matter")}, "Clear"),
                         layout("F", {ref("page", "Cover"), ref("frame", "Badge")})};
    ordered_json contents{content("c-matter", "P", false, true), content("c-master", "M", true, true),
                          content("c-cover", "F", false, true)};
    return {{"books", {book("b1")}},
            {"designer",
             {{"items", items},
              {"content_manager", {{"contents", contents}}},
              {"layout_manager", {{"layouts", layouts}}}}}};
}

}  // namespace designed_project
