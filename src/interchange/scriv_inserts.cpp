/*
 * Splices the blocks of Sources items into text at the places where bracketed tokens stand, and
 * builds those blocks from each item's JSON. A block with tokens is cut at each of them, and the
 * caller's resolver supplies what goes in between, so no item is looked up here.
 * blocks_from_source picks a converter by item type. The table and styled box converters work on
 * the cleaned lists of source_table_cells and styled_box_texts. Nothing is remembered between
 * calls.
 */
#include "interchange/scriv_inserts.h"

#include "interchange/scriv_html_blocks.h"
#include "model/source_items.h"

#include <QRegularExpression>

namespace scriv {
namespace {

// Any token the program writes into text: inserts of Sources items and the designer's frames and
// pages.
const QRegularExpression TOKEN_RE(QStringLiteral(R"(\[(?:insert|frame|page):[^\]]*\])"));

// Collects the runs around tokens and turns them into blocks shaped like the block they came from.
class TokenSplitter {
public:
    // Holds references only, so the shape and the output list must outlive the splitter.
    TokenSplitter(const Block& shape, Blocks& out) : shape_(shape), out_(out) {}

    void add(Run run) { pending_.append(std::move(run)); }
    // Ends the block under construction. Remains of nothing but white space are dropped, so a
    // token alone in its paragraph leaves no blank paragraph before or after it; a picture counts
    // as content although it has no text.
    void flush()
    {
        const bool has_content = std::any_of(pending_.cbegin(), pending_.cend(),
                                             [](const Run& run) { return run.img || !run.text.trimmed().isEmpty(); });
        if (has_content) {
            // Copying the whole shape carries its kind and other fields over; only the runs are
            // exchanged.
            Block block = shape_;
            block.runs = pending_;
            out_.append(block);
        }
        pending_.clear();
    }

private:
    const Block& shape_;
    Blocks& out_;
    Runs pending_;
};

// Walks the runs in order and cuts at every token. With "ab[insert:x]cd" the match spans 2 to 12,
// so the output is a block "ab", the resolver's blocks and a block "cd", which starts at 12.
void split_block(const Block& block, const TokenResolver& resolve, Blocks& out)
{
    TokenSplitter splitter(block, out);
    for (const Run& run : block.runs) {
        if (run.img || !run.text.contains(TOKEN_RE)) {
            splitter.add(run);
            continue;
        }
        qsizetype from = 0;
        for (auto it = TOKEN_RE.globalMatch(run.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedStart() > from)
                splitter.add(Run{run.text.mid(from, match.capturedStart() - from), run.b, run.i, run.u, std::nullopt});
            // The text before the token has to be written out first, or it would land behind the
            // resolver's blocks.
            splitter.flush();
            out += resolve(match.captured());
            from = match.capturedEnd();
        }
        if (from < run.text.size())
            splitter.add(Run{run.text.mid(from), run.b, run.i, run.u, std::nullopt});
    }
    // Writes out what follows the last token, which would otherwise be lost.
    splitter.flush();
}

QString cell_text(const ordered_json& cell)
{
    // Numbers appear as JSON writes them, such as 2.5 as "2.5". Other values, null included,
    // become empty text, so the cells after them keep their column.
    if (cell.is_string())
        return to_qstring(cell);
    if (cell.is_number())
        return QString::fromStdString(cell.dump());
    return {};
}

}  // namespace

Blocks expand_inserts_in_blocks(const Blocks& blocks, const TokenResolver& resolve)
{
    Blocks out;
    for (const Block& block : blocks) {
        // Tables keep their text in rows rather than runs and are copied as they are.
        if (block.kind == BlockKind::Table || block.runs.isEmpty() || !block.text().contains(TOKEN_RE))
            out.append(block);
        else
            split_block(block, resolve, out);
    }
    return out;
}

QString strip_tokens_plain(const QString& text) { return QString(text).remove(TOKEN_RE); }

Blocks image_blocks_from_source(const ordered_json& item)
{
    QString b64 = json_string(item, "b64");
    // The thumbnail stands in only when the item has no full picture.
    if (b64.isEmpty())
        b64 = json_string(item, "thumb_b64");
    const auto run = picture_run(QByteArray::fromBase64(b64.toLatin1()));
    if (!run)
        return {};
    Block block;
    block.runs.append(*run);
    return {block};
}

Blocks note_blocks_from_source(const ordered_json& item) { return html_to_blocks(json_string(item, "html")); }

QList<QList<Run>> source_table_cells(const ordered_json& item)
{
    const ordered_json& rows = json_array(item, "rows");
    const ordered_json& formats = json_array(item, "cell_fmt");
    QList<QList<Run>> cells;
    for (size_t r = 0; r < rows.size(); ++r) {
        // A skipped row still advances r, which keeps the formats aligned. With rows [["a"], [],
        // ["b"]], "b" ends up in the second result row but takes its flags from formats[2].
        if (!rows[r].is_array() || rows[r].empty())
            continue;
        // One branch is a temporary, so the expression yields a value, and binding it to a const
        // reference keeps it alive for the pass. Missing formats leave the cells plain.
        const ordered_json& row_formats = r < formats.size() ? formats[r] : ordered_json();
        QList<Run> row;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const ordered_json format =
                row_formats.is_array() && c < row_formats.size() ? row_formats[c] : ordered_json::object();
            row.append(Run{cell_text(rows[r][c]), json_truthy(format, "b"), json_truthy(format, "i"),
                           json_truthy(format, "u"), std::nullopt});
        }
        cells.append(row);
    }
    return cells;
}

Blocks table_blocks_from_source(const ordered_json& item)
{
    const QList<QList<Run>> cells = source_table_cells(item);
    // Without a usable row there is no block at all, rather than an empty table.
    if (cells.isEmpty())
        return {};
    Block table;
    table.kind = BlockKind::Table;
    for (const QList<Run>& row : cells) {
        QList<Runs> out_row;
        for (const Run& cell : row)
            out_row.append(Runs{cell});
        table.rows.append(out_row);
    }
    return {table};
}

QList<StyledBoxText> styled_box_texts(const ordered_json& item)
{
    using Part = StyledBoxText::Part;
    const struct {
        const char* text;
        const char* flag;
        Part part;
    } parts[] = {{"upper_text", "upper_enabled", Part::Upper},
                 {"message_text", "msg_enabled", Part::Message},
                 {"lower_text", "lower_enabled", Part::Lower}};
    QList<StyledBoxText> texts;
    for (const auto& part : parts) {
        const QString text = json_string(item, part.text).trimmed();
        if (json_truthy(item, part.flag, true) && !text.isEmpty())
            texts.append({text, part.part});
    }
    return texts;
}

Blocks styled_box_blocks_from_source(const ordered_json& item)
{
    Blocks blocks;
    // The upper and lower texts each set one of the two paragraph flags; the message sets neither.
    for (const StyledBoxText& text : styled_box_texts(item))
        blocks.append(
            paragraph(text.text, text.part == StyledBoxText::Part::Upper, text.part == StyledBoxText::Part::Lower));
    return blocks;
}

Blocks blocks_from_source(const ordered_json& item)
{
    const QString type = source_item_type(item);
    if (type == QLatin1String(SOURCE_IMAGE))
        return image_blocks_from_source(item);
    if (type == QLatin1String(SOURCE_NOTE))
        return note_blocks_from_source(item);
    if (type == QLatin1String(SOURCE_TABLE))
        return table_blocks_from_source(item);
    if (type == QLatin1String(SOURCE_STYLED_BOX))
        return styled_box_blocks_from_source(item);
    return {};
}

}  // namespace scriv
