// The formatting a Word document sets at one level (document defaults, a style, a paragraph or a
// run), each property unset unless that level names it, so levels can be laid over each other.
#pragma once

#include "platform/docx_xml.h"

#include <QString>

#include <optional>

enum class DocxAlignment { Left, Center, Right, Justify };

// "left", "center", "right" or "justify".
QString docx_alignment_name(DocxAlignment alignment);

// Names a font either directly or through the document theme's heading or body font.
struct DocxFontChoice {
    QString name;
    enum class Theme { None, Major, Minor } theme = Theme::None;
};

struct DocxRunProperties {
    QString style_id;  // the character style, read from a run only
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<DocxFontChoice> font;
    std::optional<double> size;          // points
    std::optional<QString> color;        // six upper-case hexadecimal digits; empty for automatic

    // Takes every property `over` sets. Bold and italic are read as plain settings, the nearest
    // level that names them deciding, not as toggles that a style and its base can cancel.
    void overlay(const DocxRunProperties& over);
};

struct DocxParagraphProperties {
    QString style_id;
    std::optional<DocxAlignment> alignment;

    void overlay(const DocxParagraphProperties& over);
};

// Read at the start of a w:rPr or w:pPr element; leave the reader after its end. Properties
// that are not read here (tracked changes of them among others) are skipped whole.
DocxRunProperties read_run_properties(DocxXmlReader& xml);
DocxParagraphProperties read_paragraph_properties(DocxXmlReader& xml);
