// Word documents (.docx) as the importers read them: the body's paragraphs in reading order, table
// cells included, each with its style's name, its alignment, its runs of text with the
// formatting they show once the document's styles are applied, and the footnotes and endnotes
// whose marks stand in it. Drawings, text boxes, field codes and deleted text are not part of the
// body's text, and neither are the notes.
#pragma once

#include "platform/docx_properties.h"

#include <QList>
#include <QString>

#include <optional>

struct DocxRun {
    QString text;  // tabs as "\t", line breaks as "\n"
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString font_name;                // empty when nothing names a font
    std::optional<double> font_size;  // points
    QString color;                    // six upper-case hexadecimal digits; empty for automatic

    // The same look, whatever the text.
    bool same_format(const DocxRun& other) const;
};

// A footnote or endnote, by where its mark stands.
struct DocxNote {
    qsizetype offset = 0;  // in its paragraph's text, just after the mark
    QString text;          // its paragraphs trimmed, one a line

    bool operator==(const DocxNote&) const = default;
};

struct DocxParagraph {
    QString style_name;  // as the document names it ("heading 1", "Title", "Normal")
    std::optional<DocxAlignment> alignment;
    QList<DocxRun> runs;    // runs of one look are joined, runs without text left out
    QList<DocxNote> notes;  // in order; notes without text left out

    QString text() const;
};

// What the reader accepts. A novel's document part is a few megabytes; these leave ample room
// while keeping a hostile file from taking the memory of the machine.
inline constexpr qint64 MAX_DOCX_DOCUMENT_BYTES = 200'000'000;
inline constexpr qint64 MAX_DOCX_PART_BYTES = 20'000'000;  // styles, theme and relationships
inline constexpr qsizetype MAX_DOCX_PARAGRAPHS = 2'000'000;

// Every paragraph of the document's body, empty ones included. Throws DocxError for a file that is
// not a Word document, is damaged, or is larger than the limits above.
QList<DocxParagraph> read_docx_paragraphs(const QString& path);
