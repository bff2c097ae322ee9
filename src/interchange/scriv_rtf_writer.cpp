/*
 * Turns export blocks into RTF text by plain string building. The document function puts the
 * header, the body and a closing brace together; the body loop hands blocks one at a time to a
 * writer chosen by kind, which joins a block's runs, and text runs go through the escaper. The
 * only state kept from block to block is the list number. Block writers begin with \pard, or
 * \trowd for a table, so paragraph settings of one block do not leak into the next.
 */
#include "interchange/scriv_rtf_writer.h"

#include "interchange/scriv_picture.h"

#include <QStringList>

namespace scriv {
namespace {

// A thin single line on the four sides of a cell. RTF applies these words to the cell whose \cellx
// follows, so they must be written before it.
const QString CELL_BORDERS = QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                            "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10");

QString unicode_word(char16_t unit) { return QStringLiteral("\\u%1?").arg(qint16(unit)); }

QString run_rtf(const Run& run)
{
    if (run.img)
        return picture_rtf(*run.img);
    if (!run.is_formatted())
        return rtf_escape(run.text);
    // The braces end the formatting with the run, so no \b0 or \i0 is needed. The space added at
    // the end closes the last control word and is not part of the text.
    QString out = QStringLiteral("{");
    if (run.b)
        out += QStringLiteral("\\b");
    if (run.i)
        out += QStringLiteral("\\i");
    if (run.u)
        out += QStringLiteral("\\ul");
    return out + u' ' + rtf_escape(run.text) + u'}';
}

QString runs_rtf(const Runs& runs)
{
    QString out;
    for (const Run& run : runs)
        out += run_rtf(run);
    return out;
}

QString align_word(BlockAlign align)
{
    switch (align) {
    case BlockAlign::Center:
        return QStringLiteral("\\qc");
    case BlockAlign::Right:
        return QStringLiteral("\\qr");
    case BlockAlign::Justify:
        return QStringLiteral("\\qj");
    case BlockAlign::None:
        break;
    }
    return {};
}

QString table_rtf(const Block& block)
{
    // Rows may differ in length, so the longest sets the column count and shorter rows are filled
    // up with empty cells. A table without cells gives no text, which also keeps the width
    // division away from zero.
    qsizetype columns = 0;
    for (const auto& row : block.rows)
        columns = std::max(columns, row.size());
    if (block.rows.isEmpty() || columns == 0)
        return {};
    const int width = TABLE_WIDTH_TWIPS / int(columns);
    QStringList pieces;
    for (const auto& row : block.rows) {
        QString piece = QStringLiteral("\\trowd\\trgaph108\\trleft0");
        for (qsizetype c = 0; c < columns; ++c) {
            // \cellx takes the right edge of a cell, not its width. The last edge is the full
            // table width, so the division's remainder lands in the last column: with 7 columns
            // the width is 1285, the edges run 1285, 2570 up to 7710, and the last is 9000.
            const int right = c + 1 == columns ? TABLE_WIDTH_TWIPS : width * int(c + 1);
            piece += CELL_BORDERS + QStringLiteral("\\cellx") + QString::number(right);
        }
        for (qsizetype c = 0; c < columns; ++c)
            piece += QStringLiteral("\\pard\\intbl ") + (c < row.size() ? runs_rtf(row.at(c)) : QString())
                     + QStringLiteral("\\cell");
        pieces.append(piece + QStringLiteral("\\row"));
    }
    // Ends the in-table paragraph state, so that what follows is not taken for another cell.
    pieces.append(QStringLiteral("\\pard"));
    return pieces.join(u'\n') + u'\n';
}

QString block_rtf(const Block& block, int indent, int number)
{
    switch (block.kind) {
    case BlockKind::H1:
        return QStringLiteral("\\pard\\sb240\\sa120") + align_word(block.align) + QStringLiteral("\\fs31 ")
               + runs_rtf(block.runs) + QStringLiteral("\\fs24\\par\n");
    case BlockKind::H2:
        return QStringLiteral("\\pard\\sb180\\sa90") + align_word(block.align) + QStringLiteral("\\b\\fs28 ")
               + runs_rtf(block.runs) + QStringLiteral("\\b0\\fs24\\par\n");
    case BlockKind::Li: {
        // \'95 is the bullet in code page 1252, which the header declares. The negative first-line
        // indent hangs the marker to the left of the item's text.
        const QString marker = block.ordered ? QString::number(number) + u'.' : QStringLiteral("\\'95");
        return QStringLiteral("\\pard\\fi-360\\li720 ") + marker + QStringLiteral("\\tab ") + runs_rtf(block.runs)
               + QStringLiteral("\\par\n");
    }
    case BlockKind::Table:
        return table_rtf(block);
    case BlockKind::P:
        break;
    }
    const QString indent_word = indent > 0 ? QStringLiteral("\\fi") + QString::number(indent) : QString();
    return QStringLiteral("\\pard\\sa120") + align_word(block.align) + indent_word + u' ' + runs_rtf(block.runs)
           + QStringLiteral("\\par\n");
}

}  // namespace

QString rtf_escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'\\':
            out += QStringLiteral("\\\\");
            continue;
        case u'{':
            out += QStringLiteral("\\{");
            continue;
        case u'}':
            out += QStringLiteral("\\}");
            continue;
        case u'\t':
            out += QStringLiteral("\\tab ");
            continue;
        case u'\n':
        case 0x2028:
        case 0x2029:
            out += QStringLiteral("\\line ");
            continue;
        // Dropped, so that a CR LF pair makes one line break and not two.
        case u'\r':
            continue;
        default:
            break;
        }
        // Surrogates are written one unit at a time, which is how RTF spells characters beyond
        // the basic plane.
        if (unit >= 32 && unit <= 126)
            out += c;
        else
            out += unicode_word(unit);
    }
    return out;
}

QString blocks_to_rtf_body(const Blocks& blocks, int first_line_indent_twips)
{
    if (blocks.isEmpty())
        return QStringLiteral("\\pard\\par\n");
    QString body;
    int number = 0;
    for (const Block& block : blocks) {
        const bool numbered = block.kind == BlockKind::Li && block.ordered;
        // Counts ordered items in a row and starts over after anything else: two ordered items, a
        // paragraph and another ordered item get 1, 2, 0 and 1.
        number = numbered ? number + 1 : 0;
        body += block_rtf(block, first_line_indent_twips, number);
    }
    return body;
}

QString rtf_header()
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0"
                          "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Helvetica;}}"
                          "{\\colortbl ;\\red0\\green0\\blue0;}\n"
                          "\\f0\\fs24\n");
}

QString rtf_document(const Blocks& blocks, int first_line_indent_twips)
{
    // The brace closes the group that the header leaves open.
    return rtf_header() + blocks_to_rtf_body(blocks, first_line_indent_twips) + u'}';
}

}  // namespace scriv
