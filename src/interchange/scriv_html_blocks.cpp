/*
 * Loads HTML into a QTextDocument and walks its text blocks in order, turning each paragraph,
 * heading or list item into one Block and each table directly under the root frame into a single
 * Table block. Character formatting and pictures become the Runs inside them. The plain-text
 * functions go through the same blocks, so a title or synopsis follows the same reading of the
 * HTML as the exported text. An exception from the document route leads to a cruder reading that
 * strips the tags.
 */
#include "interchange/scriv_html_blocks.h"

#include "interchange/scriv_picture.h"
#include "platform/html_escape.h"
#include "platform/picture_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

Q_LOGGING_CATEGORY(lcScrivBlocks, "interchange.scriv_export.blocks")

namespace scriv {
namespace {

QByteArray data_url_bytes(const QString& url)
{
    // The first comma parts the header from the payload: "data:image/png;base64,QUI=" has the
    // payload "QUI=", which decodes to the two bytes "AB". Without a comma there is no payload and
    // the result is empty.
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return {};
    const QString header = url.left(comma);
    const QString payload = url.mid(comma + 1);
    if (header.contains(QStringLiteral(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(payload.toLatin1());
    return QUrl::fromPercentEncoding(payload.toUtf8()).toUtf8();
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    // The size is tested before anything is read, so an oversized file never gets into memory. Too
    // large and unreadable both give empty bytes.
    if (file.size() > MAX_PICTURE_FILE_BYTES || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The encoded picture an image fragment names: a data address, a file, or the picture the
// document itself loaded for that name.
QByteArray image_bytes(const QTextDocument& document, const QString& name)
{
    if (name.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive))
        return data_url_bytes(name);
    if (name.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return file_bytes(QUrl(name).toLocalFile());
    if (QFileInfo(name).isFile())
        return file_bytes(name);
    // Only a name that is neither an address handled above nor an existing file is looked up in
    // the document. The decoded image found there is encoded again as PNG, since callers expect
    // the bytes of a picture file.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    const QImage image = resource.value<QImage>();
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

Run text_run(const QString& text, const QTextCharFormat& format)
{
    // Weights from 700 up count as bold, so a semi-bold 600 comes out as regular text.
    return Run{text, format.fontWeight() >= QFont::Bold, format.fontItalic(), format.fontUnderline(), std::nullopt};
}

Runs block_runs(const QTextDocument& document, const QTextBlock& block)
{
    Runs runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            // An image without a stated size has width and height 0, which stands for the natural
            // size.
            if (auto run =
                    picture_run(image_bytes(document, image.name()), qRound(image.width()), qRound(image.height())))
                runs.append(*run);
            // An image fragment's text is only a placeholder character, so it must not go on to
            // text_run, even when the picture was refused.
            continue;
        }
        runs.append(text_run(fragment.text(), format));
    }
    // An empty paragraph has no fragments and still gets one run, so the result always holds at
    // least one; cell_runs relies on that for its line breaks.
    if (runs.isEmpty())
        runs.append(Run{block.text(), false, false, false, std::nullopt});
    return runs;
}

bool is_numbered(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return true;
    // Bullets such as disc, circle and square end here.
    default:
        return false;
    }
}

BlockAlign block_align(Qt::Alignment alignment)
{
    if ((alignment & Qt::AlignJustify) == Qt::AlignJustify)
        return BlockAlign::Justify;
    if (alignment & Qt::AlignHCenter)
        return BlockAlign::Center;
    if (alignment & Qt::AlignRight)
        return BlockAlign::Right;
    // Left alignment is not named separately: it ends up as None.
    return BlockAlign::None;
}

Block text_block(const QTextDocument& document, const QTextBlock& block)
{
    Block out;
    const QTextBlockFormat format = block.blockFormat();
    const int level = format.headingLevel();
    // The heading level is tested before the list, so a heading inside a list item stays a
    // heading. Levels 2 to 6 all become H2.
    if (level >= 1) {
        out.kind = level == 1 ? BlockKind::H1 : BlockKind::H2;
    } else if (QTextList* list = block.textList()) {
        out.kind = BlockKind::Li;
        out.ordered = is_numbered(list->format().style());
    }
    // List items keep the default alignment, whatever the HTML says.
    if (out.kind != BlockKind::Li)
        out.align = block_align(format.alignment());
    out.runs = block_runs(document, block);
    return out;
}

Runs cell_runs(const QTextDocument& document, const QTextTableCell& cell)
{
    Runs runs;
    // Blocks run on through the whole document, so without this end mark the loop would go into
    // the next cell.
    const QTextBlock last = cell.lastCursorPosition().block();
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
        // Paragraphs of a cell are joined by a line break. An empty first paragraph has a run too,
        // so the break after it is kept.
        if (!runs.isEmpty())
            runs.append(Run{QStringLiteral("\n"), false, false, false, std::nullopt});
        runs += block_runs(document, block);
        if (block == last)
            break;
    }
    return runs;
}

Block table_block(const QTextDocument& document, QTextTable& table)
{
    Block out;
    out.kind = BlockKind::Table;
    for (int r = 0; r < table.rows(); ++r) {
        QList<Runs> cells;
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            // A merged cell is written once, where it starts.
            if (cell.isValid() && cell.row() == r && cell.column() == c)
                cells.append(cell_runs(document, cell));
        }
        // A row with a merged cell has fewer entries than the table has columns: with three
        // columns, of which one cell spans two, it has two entries.
        out.rows.append(cells);
    }
    return out;
}

// The table of the root frame that holds the block, if any.
QTextTable* root_table_of(const QTextBlock& block, const QTextFrame* root)
{
    QTextFrame* frame = QTextCursor(block).currentFrame();
    QTextTable* outermost = nullptr;
    // Climbing to the frame just below the root means that a block in a nested table reports the
    // outer table, and the inner one does not become a block of its own.
    for (; frame && frame != root; frame = frame->parentFrame())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && frame->parentFrame() == root)
            outermost = table;
    return outermost;
}

Blocks document_blocks(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    const QTextFrame* root = document.rootFrame();
    Blocks blocks;
    QTextTable* current_table = nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QTextTable* table = root_table_of(block, root)) {
            // Every block in the table's cells leads here; the first one writes the whole table
            // and the others are skipped.
            if (table != current_table) {
                current_table = table;
                blocks.append(table_block(document, *table));
            }
            continue;
        }
        // The document keeps an empty block after every table, which the writer never typed.
        const bool after_table = current_table != nullptr;
        // Cleared before the length test, so only the first empty block after a table is dropped
        // and a second one is kept. An empty block has length 1, because the length counts its
        // separator.
        current_table = nullptr;
        if (after_table && block.length() <= 1)
            continue;
        blocks.append(text_block(document, block));
    }
    return blocks;
}

// The last resort for HTML the document cannot take: its text as one paragraph.
Blocks stripped_text_blocks(const QString& html)
{
    static const QRegularExpression TAG(QStringLiteral("<[^>]*>"));
    // Tags go before entities are decoded, so an escaped "&lt;b&gt;" survives as the text "<b>"
    // and is not taken for a tag.
    const QString text = decode_html_entities(QString(html).remove(TAG));
    return text.trimmed().isEmpty() ? Blocks() : Blocks{paragraph(text)};
}

// Line breaks inside a block count as line ends in plain text.
QString right_trimmed(QString line)
{
    line.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

}  // namespace

std::optional<Run> picture_run(const QByteArray& bytes, int w, int h)
{
    std::optional<Picture> picture = embeddable_picture(bytes);
    if (!picture)
        return std::nullopt;
    picture->w = w;
    picture->h = h;
    Run run;
    run.img = std::move(*picture);
    return run;
}

Blocks html_to_blocks(const QString& html)
{
    // Returned early because a QTextDocument holds one empty block even for empty HTML, which
    // would otherwise come out as a paragraph.
    if (html.trimmed().isEmpty())
        return {};
    try {
        return document_blocks(html);
    } catch (const std::exception& e) {
        qCWarning(lcScrivBlocks) << "HTML read as plain text after:" << e.what();
        return stripped_text_blocks(html);
    }
}

QString blocks_to_plain(const Blocks& blocks)
{
    QStringList lines;
    for (const Block& block : blocks) {
        if (block.kind != BlockKind::Table) {
            lines.append(right_trimmed(block.text()));
            continue;
        }
        for (const QList<Runs>& row : block.rows) {
            QStringList cells;
            for (const Runs& cell : row)
                cells.append(runs_text(cell).trimmed());
            // Trimming the right end also drops the tabs of empty last cells: "A", "B", "" gives
            // "A", a tab and "B".
            lines.append(right_trimmed(cells.join(u'\t')));
        }
    }
    return lines.join(u'\n').trimmed();
}

QString html_to_plain(const QString& html) { return blocks_to_plain(html_to_blocks(html)); }

// A non-breaking space counts as white space when trimmed, so "<p>&nbsp;</p>" has no text.
bool html_has_text(const QString& html) { return !html_to_plain(html).trimmed().isEmpty(); }

}  // namespace scriv
