// The publishing styles a project uses travel inside its file, so that the project finds them on
// another machine; on opening, styles missing here are written back into the user's styles folder.
#pragma once

#include "platform/json.h"

#include <QSet>
#include <QString>

class Project;

// The styles the project refers to (the styled book, the designed book's element styles and the
// insert tokens of every scene), without "default" and "Designer". Never fails.
QSet<QString> _collect_referenced_style_names(const Project& project);

// Style name -> the style file's content, for every referenced style that has a file here.
ordered_json _collect_embedded_styles_for_save(const Project& project);

// Writes each embedded style that exists neither as the user's nor as a shipped file into the
// user's styles folder; names that would leave the folder are refused. Returns how many it wrote.
int _restore_missing_styles_from_embedded(const ordered_json& embedded);
