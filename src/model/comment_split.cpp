/*
 * Sorts each comment record to one side of a cut in the text, changing copies so that the input
 * stays as it was.
 */
#include "model/comment_split.h"

SplitComments split_comment_records(const ordered_json& records, int position)
{
    SplitComments split;
    if (!records.is_array())
        return split;
    for (const ordered_json& record : records) {
        if (!record.is_object()) {
            split.kept.push_back(record);
            continue;
        }
        const qint64 start = json_int(record, "start");
        // An end before the start becomes an empty range at the start.
        const qint64 end = std::max(start, json_int(record, "end"));
        if (end <= position) {
            split.kept.push_back(record);
        } else if (start >= position) {
            ordered_json shifted = record;
            shifted["start"] = start - position;
            shifted["end"] = end - position;
            split.moved.push_back(shifted);
        } else {
            // With start 10, end 30 and the cut at 20, the record ends at 20 and keeps the first
            // 10 characters of its anchor text.
            ordered_json clipped = record;
            clipped["end"] = position;
            clipped["anchor_text"] = json_string(record, "anchor_text").left(int(position - start)).toStdString();
            split.kept.push_back(clipped);
        }
    }
    return split;
}
