// What the command line asks of the studio.
#pragma once

#include <QStringList>

#include <optional>

// The splash image when the arguments ask for the splash child ("--splash-mode <image>").
std::optional<QString> splash_mode_image(const QStringList& arguments);

// The absolute path of the first argument after the program's name that ends in ".tvl" (any
// case) and names an existing file.
std::optional<QString> startup_project_path(const QStringList& arguments);
