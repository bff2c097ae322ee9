// The designed-book pipeline's commands, run as `torvel <command> [arguments…]` before any of
// the studio's windows start: one table names them all.
#pragma once

#include <QStringList>

#include <optional>

// The exit status when arguments[1] names a pipeline command (the program's own arguments, the
// program first); none otherwise, and the studio starts as usual.
std::optional<int> run_pipeline_command(const QStringList& arguments);
