// The publishing styles a project uses travel inside its file, so that the project finds them on
// another machine; on opening, styles missing here are written back into the user's styles folder.
#pragma once

#include "platform/json.h"

#include <QSet>
#include <QString>
#include <QStringList>

class Project;

// A project refers to a handful of styles; one carrying thousands would fill the styles folder
// on every machine it is opened on. At most this many are embedded on saving and restored on
// opening, each no larger than MAX_STYLE_FILE_BYTES.
inline constexpr int MAX_EMBEDDED_STYLES = 100;

// The styles the project refers to (the styled book, the designed book's element styles and the
// insert tokens of every scene), without "default" and "Designer". Never fails.
QSet<QString> _collect_referenced_style_names(const Project& project);

// Style name -> the style file's content, for every referenced style that has a file here, in
// name order, at most MAX_EMBEDDED_STYLES.
ordered_json _collect_embedded_styles_for_save(const Project& project);

// Writes each embedded style that exists neither as the user's nor as a shipped file into the
// user's styles folder; names that would leave the folder are refused. Returns how many it wrote.
// With `refused`, each style left out for its size or for the number of styles is described there
// in words for the writer.
int _restore_missing_styles_from_embedded(const ordered_json& embedded, QStringList* refused = nullptr);
