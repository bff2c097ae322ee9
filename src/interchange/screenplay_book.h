// Imported screenplays as books of the project: every scene's script lands on the script side,
// version 1, with the prose left empty, and its words are credited as imported and pasted, never
// as typed.
#pragma once

#include "model/story_tree.h"

class AppSettings;

// A scene holding `html` as its first screenplay version.
std::shared_ptr<Scene> imported_screenplay_scene(const QString& name, const QString& summary, const QString& html);

// Labels the project's structure Screenplay › Act › Sequence › Scene in `settings` and saves
// them. Throws std::runtime_error when the settings cannot be saved.
void apply_screenplay_terminology(AppSettings& settings);
