// Rich-text HTML as the Scrivener export's blocks, read through Qt's rich-text document, and the
// plain text of the same blocks for synopses and titles.
#pragma once

#include "interchange/scriv_blocks.h"

namespace scriv {

// The blocks of an HTML text; a blank text gives none.
Blocks html_to_blocks(const QString& html);
// One line per block (a table one line per row, its cells trimmed and joined by tabs), each line
// right-trimmed, the whole trimmed.
QString blocks_to_plain(const Blocks& blocks);
QString html_to_plain(const QString& html);
bool html_has_text(const QString& html);

// A picture run of `bytes` shown at `w` x `h` pixels (0 for the natural size), when the bytes are
// a PNG or JPEG, or another picture Qt reads (then re-encoded as PNG); nothing for anything else,
// so that no file or text that merely claims to be a picture ends up embedded.
std::optional<Run> picture_run(const QByteArray& bytes, int w = 0, int h = 0);

}  // namespace scriv
