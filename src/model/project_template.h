// New projects start from the shipped template "default.tvl" (a plain-JSON project record),
// with the default level names put into the user's own words.
#pragma once

#include "platform/json.h"

#include <optional>

class AppSettings;
class Project;

inline constexpr const char* DEFAULT_TEMPLATE_FILE = "default.tvl";

// The shipped template's record; no value (with a warning) when it is missing or unreadable.
std::optional<ordered_json> _load_default_template_data();

// "Book 1", "Act 2", "Chapter 3", "Scene 4": a name made of a level's default word and its
// position in its parent becomes the user's word for that level and the same number.
void _rename_default_structure_to_user_labels(Project& project, const AppSettings& settings);

// A new project from the template (a fresh project when there is none), renamed to the user's
// labels, with the template's designer record as its designer state.
Project new_project_from_template(const AppSettings& settings);
