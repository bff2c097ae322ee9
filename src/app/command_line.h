// What the command line asks of the studio.
#pragma once

#include <QStringList>

#include <optional>

// The splash image when the arguments ask for the splash child ("--splash-mode <image>").
std::optional<QString> splash_mode_image(const QStringList& arguments);

// What the arguments after the program's name name for the studio to open. Relative paths are
// taken against the current folder, so this is read before start-up leaves the folder the
// program was started from.
struct StartupRequest {
    // The absolute path of the first argument that ends in ".tvl" (any case) and names an
    // existing file.
    std::optional<QString> project_path;
    // The absolute path of the first argument that names a folder: the writer is told it is no
    // project.
    std::optional<QString> folder;
};

StartupRequest startup_request(const QStringList& arguments);
