// The designed book's command-line commands: `torvel <command> [arguments…]` runs one of them
// instead of the studio, before anything of the interface starts.
#pragma once

#include <QStringList>

#include <optional>

// The exit status when arguments[1] names a command; none when it names none, and the studio
// starts as usual.
std::optional<int> run_pipeline_command(const QStringList& arguments);
