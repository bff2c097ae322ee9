// Records written with their room made first. A record that grows one key at a time copies every
// member it already holds at each growth (their keys are const, so they are never moved): for a
// scene that is its text, for a project the whole story, several times over on every save.
#pragma once

#include "platform/json.h"

// An empty record with room for `keys` members.
inline ordered_json record_with_room(size_t keys)
{
    ordered_json record = ordered_json::object();
    record.get_ref<ordered_json::object_t&>().reserve(keys);
    return record;
}
