/*
 * Translates a frame's settings between typed fields and the JSON of a DesignerItemRecord. Both
 * directions use the same keys in `extra`, so a key changed in one must change in the other; the
 * name alone sits on the record itself.
 */
#include "designer/frame_records.h"

namespace {

QColor frame_record_color(const ordered_json& d, std::string_view key, const QColor& fallback)
{
    // A missing key and a value that color_from_record can't turn into a colour both end in the
    // fallback.
    const ordered_json* value = json_find(d, key);
    return value ? color_from_record(*value).value_or(fallback) : fallback;
}

}  // namespace

FrameRecord FrameRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& d = record.extra;
    FrameRecord frame;
    // `frame` starts with the struct's initial values, which double as the fallbacks here.
    frame.name = record.name.value_or(frame.name);
    frame.width_percent = json_double(d, "width_percent", frame.width_percent);
    frame.alignment = json_string(d, "alignment", frame.alignment);
    frame.persistent = json_truthy(d, "persistent", true);
    frame.insert_at = json_string_list(d, "insert_at");
    frame.order_num = int(json_int(d, "order_num", frame.order_num));
    frame.ignore_blanks = json_truthy(d, "ignore_blanks");
    frame.label_text = json_string(d, "label_text");
    frame.label_color = frame_record_color(d, "label_color", FRAME_LABEL_COLOR);
    frame.label_bg_color = frame_record_color(d, "label_bg_color", FRAME_LABEL_BG_COLOR);
    return frame;
}

void FrameRecord::write_to(DesignerItemRecord& record) const
{
    // Assigns key by key, so whatever else `extra` already holds is kept.
    ordered_json& d = record.extra;
    d["width_percent"] = width_percent;
    d["alignment"] = alignment;
    d["persistent"] = persistent;
    d["insert_at"] = insert_at;
    d["order_num"] = order_num;
    d["ignore_blanks"] = ignore_blanks;
    d["label_text"] = label_text;
    d["label_color"] = color_to_record(label_color);
    d["label_bg_color"] = color_to_record(label_bg_color);
    record.name = name;
}
