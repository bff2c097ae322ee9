/*
 * Turns a picture, text, CSV or PDF file into the JSON item that Sources keeps. import_source_file
 * picks the importer by the file's extension; the importer reads the file, starts from the fields
 * item_for gives and adds its own content. Reading errors caught on the way are rethrown as
 * SourceImportError with their text kept or replaced. CSV text becomes rows of equal length,
 * counted against a cell cap during parsing.
 */
#include "atlas/source_import.h"

#include "model/source_items.h"
#include "platform/file_limits.h"
#include "platform/html_escape.h"
#include "platform/picture_files.h"
#include "platform/text_decoding.h"

#include <QFileInfo>

namespace {

// Text and CSV files larger than this are no notes or tables a writer means to collect.
constexpr qint64 MAX_TEXT_FILE_BYTES = 16'000'000;
const QByteArray PDF_SIGNATURE("%PDF-");

ordered_json item_for(const QString& path, const char* type)
{
    return {{"id", new_source_item_id()},
            {"name", source_name_from_file(path)},
            {"type", type},
            {"links", ordered_json::array()},
            {"tags", ordered_json::array()}};
}

QString read_text(const QString& path)
{
    try {
        QString text = decode_text(read_file_capped(path, MAX_TEXT_FILE_BYTES, QStringLiteral("The file")));
        // The CSV parser and the note conversion break lines at a line feed, so a carriage return
        // left before it would end up in the cell or the note.
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    } catch (const std::runtime_error& error) {
        throw SourceImportError(error.what());
    }
}

ordered_json import_image(const QString& path, int max_width)
{
    QImage picture;
    try {
        picture = read_picture_file(path, max_width);
    } catch (const PictureFileError& error) {
        throw SourceImportError(error.what());
    }
    ordered_json item = item_for(path, SOURCE_IMAGE);
    item["b64"] = png_base64(picture);
    // Fitted inside a square with its proportions kept: a picture twice as wide as high gets a
    // thumbnail one side wide and half a side high.
    item["thumb_b64"] = png_base64(
        picture.scaled(SOURCE_THUMB_SIDE, SOURCE_THUMB_SIDE, Qt::KeepAspectRatio, Qt::FastTransformation));
    return item;
}

ordered_json import_csv(const QString& path)
{
    ordered_json rows = ordered_json::array();
    ordered_json formats = ordered_json::array();
    for (const QStringList& cells : parse_csv_rectangle(read_text(path))) {
        rows.push_back(cells);
        // Formats mirror the rows cell for cell: 2 rows of 3 cells get 2 lists of 3 formats.
        ordered_json row_formats = ordered_json::array();
        for (qsizetype i = 0; i < cells.size(); ++i)
            row_formats.push_back(plain_cell_format());
        formats.push_back(std::move(row_formats));
    }
    ordered_json item = item_for(path, SOURCE_TABLE);
    item["rows"] = std::move(rows);
    item["cell_fmt"] = std::move(formats);
    return item;
}

ordered_json import_pdf(const QString& path, qint64 max_bytes)
{
    const QString too_large = QStringLiteral("PDF too large - 30mb import limit");
    if (QFileInfo(path).size() > max_bytes)
        throw SourceImportError(too_large.toStdString());
    QByteArray bytes;
    try {
        bytes = read_file_capped(path, max_bytes, QFileInfo(path).fileName());
    } catch (const TooLargeError&) {
        throw SourceImportError(too_large.toStdString());  // it grew between the check and the read
    } catch (const std::runtime_error& error) {
        throw SourceImportError(error.what());
    }
    if (!bytes.startsWith(PDF_SIGNATURE))
        throw SourceImportError("File is not a valid PDF (missing %PDF- header)");
    ordered_json item = item_for(path, SOURCE_PDF);
    item["b64"] = bytes.toBase64().toStdString();
    item["size"] = bytes.size();
    return item;
}

}  // namespace

SourceImportLimits SourceImportLimits::from_settings(const ordered_json& settings)
{
    SourceImportLimits limits;
    // Zero or a negative number keeps the default. The cap is applied before the narrowing to int:
    // 40000 becomes 32768.
    if (const qint64 width = json_int(settings, "gallery_max_import_width"); width > 0)
        limits.max_image_width = int(std::min<qint64>(width, 1 << 15));
    if (const qint64 bytes = json_int(settings, "sources_max_pdf_size"); bytes > 0)
        limits.max_pdf_bytes = bytes;
    return limits;
}

SourceFileKind source_file_kind(const QString& path)
{
    // Goes by the last extension in any letter case, not by content: "a.b.PDF" counts as a PDF.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (QStringList{"png", "jpg", "jpeg", "bmp", "gif"}.contains(extension))
        return SourceFileKind::Image;
    if (extension == QLatin1String("txt"))
        return SourceFileKind::Text;
    if (extension == QLatin1String("csv"))
        return SourceFileKind::Csv;
    if (extension == QLatin1String("pdf"))
        return SourceFileKind::Pdf;
    if (extension == QLatin1String("rtf") || extension == QLatin1String("docx"))
        return SourceFileKind::NotesDocument;
    return SourceFileKind::Unsupported;
}

ordered_json import_source_file(const QString& path, const SourceImportLimits& limits)
{
    switch (source_file_kind(path)) {
    case SourceFileKind::Image:
        return import_image(path, limits.max_image_width);
    case SourceFileKind::Text: {
        ordered_json item = item_for(path, SOURCE_NOTE);
        item["html"] = plain_text_as_note_html(read_text(path));
        return item;
    }
    case SourceFileKind::Csv:
        return import_csv(path);
    case SourceFileKind::Pdf:
        return import_pdf(path, limits.max_pdf_bytes);
    case SourceFileKind::NotesDocument:
    case SourceFileKind::Unsupported:
        break;
    }
    // Callers must sort out the other kinds with source_file_kind first; arriving here is a logic
    // error, not a refused file.
    throw std::logic_error("import_source_file: not a file it imports");
}

QString source_name_from_file(const QString& path)
{
    return QFileInfo(path).completeBaseName().replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString plain_text_as_note_html(const QString& text)
{
    QString body = html_escape(text);
    // Pairs go first, or the single breaks would use them up. Escaping came earlier, so the tags
    // added here stay tags. For "a", two breaks, "b", one break and "c", the result is two
    // paragraphs, the second holding b and c on separate lines.
    body.replace(QStringLiteral("\n\n"), QStringLiteral("</p><p>")).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p>") + body + QStringLiteral("</p>");
}

QList<QStringList> parse_csv_rectangle(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // Tells a blank line from one with an empty cell, and keeps a final line break from adding a
    // row: "a," gives two cells, while "a" and a line break give one row.
    bool row_started = false;
    qsizetype width = 1;
    // Short rows are padded to the widest, so the table holds rows times its width in cells; a few
    // kilobytes of commas and line breaks would otherwise make millions.
    const auto refuse_past_the_cap = [&] {
        width = std::max(width, row.size());
        // Counts the row being read as well: 999 rows stored and a widest row of 50 make 1000
        // times 50, or 50000 cells. Testing during parsing stops before the padding is built.
        if ((rows.size() + 1) * width > MAX_TABLE_CELLS)
            throw SourceImportError(QStringLiteral("The table is larger than the %1 cells (rows times columns) a "
                                                   "table may hold")
                                        .arg(MAX_TABLE_CELLS)
                                        .toStdString());
    };
    const auto end_cell = [&] {
        row.append(std::exchange(cell, {}));
        refuse_past_the_cap();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes commas and line breaks are plain text, and a doubled quote stands for
            // one. An unclosed quote runs to the end of the text.
            if (c != QLatin1Char('"'))
                cell += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                cell += text[++i];
            else
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = row_started = true;
        } else if (c == QLatin1Char(',')) {
            end_cell();
            row_started = true;
        } else if (c == QLatin1Char('\n')) {
            if (row_started)
                end_cell();
            // A blank line does not reach end_cell, so it is counted here.
            refuse_past_the_cap();
            rows.append(std::exchange(row, {}));
            row_started = false;
        } else {
            cell += c;
            row_started = true;
        }
    }
    if (row_started) {
        end_cell();
        rows.append(row);
    }

    // Empty text still gives one row with one empty cell, as width starts at 1.
    if (rows.isEmpty())
        rows.append(QStringList{});
    for (QStringList& cells : rows)
        while (cells.size() < width)
            cells.append(QString());
    return rows;
}
