// Word documents and RTF files as notes of the Sources tab. An RTF file, or a Word document under
// SPLIT_DIALOG_WORD_THRESHOLD words, becomes one note; a longer Word document may be split into
// several at the points where it visibly changes section: headings, chapter-like marker lines,
// separator ornaments and isolated lines in capitals. Reading happens on the import worker; the
// choice of split points and the notes it makes happen on the GUI thread.
#pragma once

#include "model/word_paragraphs.h"
#include "platform/json.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

inline constexpr int SPLIT_DIALOG_WORD_THRESHOLD = 1500;
// A Word document or RTF file larger than this is no note a writer means to collect.
inline constexpr qint64 MAX_RTF_FILE_BYTES = 64'000'000;

// A place where the document may be split: a non-empty paragraph, by its index among them.
struct DividerCandidate {
    qsizetype index = 0;
    QString text;          // trimmed
    QString kind;          // "heading", "ornament", "marker" or "allcaps"
    bool dropped = false;  // ornaments: the line itself belongs to no note

    bool operator==(const DividerCandidate&) const = default;
};

// A file read for the notes import, ready for the GUI thread's part.
struct NotesDocument {
    QString file_name;
    QString base_name;          // the file's name without extension, underscores as blanks
    QString failure;            // why it could not be read, shown as "Import failed"; empty when read
    QList<ordered_json> notes;  // the notes when no choice is needed
    // A Word document long enough to split, and where it may be split.
    std::optional<WordParagraphs> paragraphs;
    QList<DividerCandidate> candidates;
};

// Reads the ".docx" or ".rtf" file at `path` (any thread). Throws SourceImportError when its
// bytes cannot be read; a file that is no Word document or RTF gives a failure instead.
NotesDocument read_notes_document(const QString& path);

// The notes of a document read: one note, or the notes of the split points the writer chose.
// None when the document could not be read (after a warning) or the writer cancelled.
std::optional<QList<ordered_json>> import_document_as_notes(NotesDocument document, QWidget* parent_widget);

// The parts, for tests and the benchmark.
QList<DividerCandidate> find_divider_candidates(const WordParagraphs& document);
// The notes of the document split at `dividers` (in any order); one note of the whole document
// when the split gives none.
QList<ordered_json> split_into_notes(const WordParagraphs& document, QList<DividerCandidate> dividers,
                                     const QString& base_name);
// The note HTML of the non-empty paragraphs of `span`.
QString _paragraphs_to_html(const WordParagraphs& document, ParagraphSpan span);
