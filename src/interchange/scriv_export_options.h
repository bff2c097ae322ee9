// What the writer chooses for a Scrivener export.
#pragma once

#include <QString>

#include <optional>

namespace scriv {

enum class CardMode { Notes, Children };
enum class ColorSlot { Status, Theme };

struct ExportOptions {
    CardMode card_mode = CardMode::Notes;  // cards folded into notes, or child documents
    ColorSlot color_slot = ColorSlot::Status;
    bool include_snapshots = true;
    bool include_atlas = true;
    bool zip_package = false;
    bool first_line_indent = false;
    int indent_twips = 720;
    std::optional<QString> skeleton_dir;
};

}  // namespace scriv
