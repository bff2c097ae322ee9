// Turning files from disk into Sources items: pictures, plain text, CSV tables and PDF files.
// Word and RTF documents arrive through the notes import.
#pragma once

#include "platform/json.h"
#include "platform/picture_files.h"  // png_base64, which the import uses for its items

#include <QImage>
#include <QList>
#include <QString>

#include <stdexcept>

// Limits of the import, from the application settings.
struct SourceImportLimits {
    static constexpr int DEFAULT_MAX_IMAGE_WIDTH = 800;
    static constexpr qint64 DEFAULT_MAX_PDF_BYTES = 31'457'280;  // 30 MiB

    int max_image_width = DEFAULT_MAX_IMAGE_WIDTH;
    qint64 max_pdf_bytes = DEFAULT_MAX_PDF_BYTES;

    // `gallery_max_import_width` and `sources_max_pdf_size`, the defaults where either is missing
    // or not a positive number.
    static SourceImportLimits from_settings(const ordered_json& settings);
};

// One file failed; the message is the reason shown after "Failed to import <name>: ".
class SourceImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a file is imported, by its lower-cased extension.
enum class SourceFileKind { Image, Text, Csv, Pdf, NotesDocument, Unsupported };
SourceFileKind source_file_kind(const QString& path);

// The item one file becomes, with a new id and empty links and tags. Throws SourceImportError.
// Not for NotesDocument or Unsupported files.
ordered_json import_source_file(const QString& path, const SourceImportLimits& limits);

// The parts of the import, for the preview's tests and the quick capture.
QString source_name_from_file(const QString& path);
QString plain_text_as_note_html(const QString& text);
// The most cells, rows times columns, a table read from a file may have: a table this size is stored
// in a few megabytes and shown at once, far below what one section of a project may take.
inline constexpr qsizetype MAX_TABLE_CELLS = 100'000;
// Comma-separated values with double-quote quoting: a rectangle of at least one cell. Throws
// SourceImportError as soon as the rectangle would pass MAX_TABLE_CELLS.
QList<QStringList> parse_csv_rectangle(const QString& text);
