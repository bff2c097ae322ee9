// Word documents (.docx) as the publisher writes them: one section with its paper and margins,
// the built-in paragraph styles "Normal", "List Bullet" and "List Number" (each also with " 2" and
// " 3" for nested lists), and paragraphs of formatted runs with line and page breaks. The
// paragraphs are kept as plain records until the file is written, so what a document will say can
// be inspected before it is saved.
#pragma once

#include "platform/docx_properties.h"

#include <QList>
#include <QString>

#include <optional>

struct DocxRunFormat {
    QString font;          // empty: the paragraph style's
    double size_pt = 0.0;  // 0: the paragraph style's
    QString color;         // "#RRGGBB" or "RRGGBB"; anything else: the style's
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const DocxRunFormat&) const = default;
};

struct DocxWriteRun {
    QString text;
    DocxRunFormat format;
    bool line_break = false;  // a manual line break in place of text

    bool operator==(const DocxWriteRun&) const = default;
};

struct DocxWriteParagraph {
    QString style = QStringLiteral("Normal");
    std::optional<DocxAlignment> alignment;
    std::optional<double> space_before_pt;
    std::optional<double> space_after_pt;
    std::optional<double> line_spacing;  // a multiple of single spacing
    double first_line_indent_pt = 0.0;
    // A numbered list of its own (from new_numbered_list), so each list counts from 1.
    std::optional<int> numbering;
    bool page_break = false;  // a paragraph that holds only a page break
    bool keep_with_next = false;  // never the last line of a page: a heading goes over with its text
    QList<DocxWriteRun> runs;

    // The runs' text, line breaks as "\n".
    QString text() const;
};

struct DocxSection {
    double width_mm = 210.0;
    double height_mm = 297.0;
    double margin_top_mm = 20.0;
    double margin_bottom_mm = 20.0;
    double margin_left_mm = 25.0;
    double margin_right_mm = 25.0;
};

// What "Normal", and through it every list style, looks like.
struct DocxNormalStyle {
    QString font = QStringLiteral("Georgia");
    double size_pt = 12.0;
    QString color = QStringLiteral("#000000");
    double space_after_pt = 12.0;
    double line_spacing = 1.4;
};

class DocxDocument {
public:
    DocxSection section;
    DocxNormalStyle normal;
    QList<DocxWriteParagraph> paragraphs;

    // Whether the paragraph style of that name is one the document defines.
    static bool has_style(const QString& name);

    // Appends a paragraph and gives it back to be filled.
    DocxWriteParagraph& add_paragraph(const QString& style = QStringLiteral("Normal"));
    void add_page_break();
    // A fresh counter for a numbered list; give it to the list's paragraphs.
    int new_numbered_list();

    // The package's parts by name, as written into the file.
    QByteArray document_part() const;
    QByteArray styles_part() const;
    QByteArray numbering_part() const;

    // Writes the whole file or nothing, replacing a file that is there; throws std::runtime_error
    // with the reason.
    void save(const QString& path) const;

private:
    int numbered_lists_ = 0;
};
