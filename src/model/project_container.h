// The project file: the project dictionary stored as a ".tvl" ZIP archive of canonical JSON
// sections with the large images kept apart as hash-named entries, and the one reader of project
// files in either that form or the older plain-JSON form. Safe on any thread: the one thing calls
// share is a bounded, locked memory of image hashes.
#pragma once

#include "platform/json.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>
#include <stdexcept>

// A project file or record the container cannot read or write. The message is shown to the user
// after "Failed to open: ".
class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a complete archive holding `data` (a whole project dictionary). `previous_path`
// names the file about to be replaced: sections whose hash is unchanged and images it already
// holds are copied from it instead of being made again. `data` is never changed.
QByteArray write_bytes(const ordered_json& data, const std::optional<QString>& previous_path = std::nullopt);
// The same archive written to `out` as it is made, without a copy of the whole in memory. Throws
// ContainerError, also when `out` refuses the bytes.
void write_archive(const ordered_json& data, const std::optional<QString>& previous_path, QIODevice& out);

// The project dictionary of an archive with every image back in Base64, or no value when the
// file does not start with the ZIP magic. Throws ContainerError when the file cannot be read, is
// not a readable archive, lacks "project.json" or holds a section that is not JSON.
std::optional<ordered_json> read_container(const QString& path);

// The project dictionary of a project file in either form. Throws ContainerError or JsonError.
ordered_json read_tvl_dict(const QString& path);

// Writes `data` straight to `path`: as plain JSON (two-space indent, the record's key order,
// non-ASCII as \u escapes) or, with `as_container`, as a fresh archive.
void write_tvl_dict(const QString& path, const ordered_json& data, bool as_container = false);

// True when the file starts with the ZIP magic; false for a shorter or unreadable file.
bool is_container_file(const QString& path);
