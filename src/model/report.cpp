/*
 * Both keys are required, so a record lacking either throws before a Report is built; settings are
 * carried uninterpreted.
 */
#include "model/report.h"

#include "model/records.h"

ordered_json Report::to_dict() const
{
    ordered_json d;
    d["name"] = name;
    d["settings"] = settings;
    return d;
}

Report Report::from_dict(const ordered_json& d)
{
    require_key(d, "name", "report");
    require_key(d, "settings", "report");
    return Report(json_string(d, "name"), json_object(d, "settings"));
}
