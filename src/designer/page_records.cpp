/*
 * Moves a page's settings between plain fields and the JSON a designer record keeps in `extra`.
 * Reading starts from a default PageRecord and hands the header's initial values to the JSON
 * helpers as fallbacks, so a changed default there also changes how sparse records load. Writing
 * assigns key by key into the existing object, which leaves unrelated keys in place. The name
 * travels apart from the JSON, in the record's own field.
 */
#include "designer/page_records.h"

PageRecord PageRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& d = record.extra;
    PageRecord page;
    page.logical_width = json_double(d, "logical_width", page.logical_width);
    page.logical_height = json_double(d, "logical_height", page.logical_height);
    page.unit = json_string(d, "unit", page.unit);
    page.dpi = json_double(d, "dpi", page.dpi);
    page.name = record.name.value_or(page.name);
    const ordered_json& margins = json_object(d, "logical_margins");
    // The margins fall back one by one to 20.0 whatever the unit: a record that gives just a top
    // of 30 reads as 30, 20, 20, 20.
    page.logical_margins = PageMargins{json_double(margins, "top", 20.0), json_double(margins, "bottom", 20.0),
                                       json_double(margins, "left", 20.0), json_double(margins, "right", 20.0)};
    page.logical_inner_margin = json_double(d, "logical_inner_margin", page.logical_inner_margin);
    page.logical_outer_margin = json_double(d, "logical_outer_margin", page.logical_outer_margin);
    page.is_spread = json_truthy(d, "is_spread");
    page.is_left = json_truthy(d, "is_left");
    page.margin_visible = json_truthy(d, "margin_visible", true);
    page.page_type = json_string(d, "page_type", page.page_type);
    page.verso = json_truthy(d, "verso", true);
    page.recto = json_truthy(d, "recto", true);
    page.paired_with_id = json_optional_string(d, "paired_with_id");
    return page;
}

void PageRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& d = record.extra;
    d["logical_width"] = logical_width;
    d["logical_height"] = logical_height;
    d["unit"] = unit;
    d["dpi"] = dpi;
    d["logical_margins"] = {{"top", logical_margins.top},
                            {"bottom", logical_margins.bottom},
                            {"left", logical_margins.left},
                            {"right", logical_margins.right}};
    if (is_spread) {
        d["logical_inner_margin"] = logical_inner_margin;
        d["logical_outer_margin"] = logical_outer_margin;
    } else {
        // `extra` may still hold these keys from when the page was half of a spread; once erased,
        // both read back as the default 20.0.
        d.erase("logical_inner_margin");
        d.erase("logical_outer_margin");
    }
    d["is_spread"] = is_spread;
    d["is_left"] = is_left;
    d["margin_visible"] = margin_visible;
    d["page_type"] = page_type;
    d["verso"] = verso;
    d["recto"] = recto;
    // An unpaired page writes null, so the key is present either way.
    d["paired_with_id"] = paired_with_id ? ordered_json(*paired_with_id) : ordered_json(nullptr);
    record.name = name;
}
