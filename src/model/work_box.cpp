/*
 * Writes a work box with its cards as a JSON record and builds one back from such a record.
 */
#include "model/work_box.h"

ordered_json WorkBox::to_dict() const
{
    ordered_json d;
    d["name"] = name;
    d["id"] = id;
    d["cards"] = write_shared_records(cards);
    d["stack_with_previous"] = stack_with_previous;
    return d;
}

std::shared_ptr<WorkBox> WorkBox::from_dict(const ordered_json& d)
{
    require_key(d, "name", "work box");
    auto box = std::make_shared<WorkBox>(json_string(d, "name"));
    // Replaces the fresh id the constructor made, so the box keeps its identity.
    box->id = read_id(d);
    box->cards = read_shared_records<Card>(d, "cards");
    box->stack_with_previous = json_truthy(d, "stack_with_previous", false);
    return box;
}
