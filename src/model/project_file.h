// Writing a project file whole or not at all: the archive goes to a temporary file that replaces
// the old one only when it is complete, so a save that fails or is killed leaves the old file.
#pragma once

#include "model/project_container.h"
#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

// A save that did not reach the disk; the message says why, for the "Save Failed" box.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the project dictionary to `path` as an archive, reusing what the file there already
// holds. `before_replacing` runs once the new archive is written whole, just before it takes the
// old file's place; what it throws ends the save. Throws SaveError, whose message says what went
// wrong in words (a full disk by name, a part larger than `limits`, which the reader would refuse)
// and that the previous file is unchanged; the file at `path` then is.
void write_project_file(const QString& path, const RecordToWrite& record, const ContainerLimits& limits = {},
                        const std::function<void()>& before_replacing = {});

// Copies a project file that opened damaged to "<name>.damaged-<time>.tvl" beside it, so that a
// save over it never loses what a repair tool might still recover. Returns the copy's path.
// Throws SaveError when the copy cannot be made.
QString keep_damaged_original(const QString& path, const QDateTime& now = QDateTime::currentDateTime());
