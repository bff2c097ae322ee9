// Writing a project file whole or not at all: the archive goes to a temporary file that replaces
// the old one only when it is complete, so a save that fails or is killed leaves the old file.
#pragma once

#include "platform/json.h"

#include <QString>

#include <stdexcept>

// A save that did not reach the disk; the message says why, for the "Save Failed" box.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the project dictionary to `path` as an archive, reusing what the file there already
// holds. Throws SaveError; the file at `path` is then unchanged.
void write_project_file(const QString& path, const ordered_json& record);
