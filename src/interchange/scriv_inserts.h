// Insert tokens inside the text a Scrivener package receives: replaced by the blocks of the
// Sources items they name, or removed from plain text; and the blocks of each kind of Sources item.
#pragma once

#include "interchange/scriv_blocks.h"
#include "platform/json.h"

#include <functional>

namespace scriv {

// The blocks a token's text stands for; none drops the token.
using TokenResolver = std::function<Blocks(const QString& token)>;

// A new block list in which every insert, frame or page token is replaced by what `resolve`
// returns for it; the text around a token stays in blocks of the token's block's kind.
Blocks expand_inserts_in_blocks(const Blocks& blocks, const TokenResolver& resolve);
// The text without any token.
QString strip_tokens_plain(const QString& text);

Blocks image_blocks_from_source(const ordered_json& item);
Blocks note_blocks_from_source(const ordered_json& item);
Blocks table_blocks_from_source(const ordered_json& item);
Blocks styled_box_blocks_from_source(const ordered_json& item);
// The blocks of an item by its type; none for a type that goes into no text.
Blocks blocks_from_source(const ordered_json& item);

// A styled box's texts that are switched on (missing switches count as on) and not blank, in the
// order upper, message, lower, trimmed.
struct StyledBoxText {
    QString text;
    enum class Part { Upper, Message, Lower } part;
};
QList<StyledBoxText> styled_box_texts(const ordered_json& item);
// A table item's cells as text with their bold, italic and underline flags; rows without cells
// are left out.
QList<QList<Run>> source_table_cells(const ordered_json& item);

}  // namespace scriv
