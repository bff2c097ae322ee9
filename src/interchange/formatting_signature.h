// The look of a paragraph, taken from its first run with visible text: paragraphs that look alike
// (a document's body text, its chapter headings) share one signature, so the smart detection can
// tell headings from prose by their look.
#pragma once

#include "platform/docx_reader.h"

#include <QHash>

struct FormattingSignature {
    QString font_name;                // empty when nothing names one
    std::optional<double> font_size;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString color;  // six hexadecimal digits, empty for none
    std::optional<DocxAlignment> alignment;

    bool operator==(const FormattingSignature&) const = default;

    // For the import log: "Georgia 12pt BI align=center", "default ?pt  align=none".
    QString text() const;
};

FormattingSignature signature_of(const DocxParagraph& paragraph);

size_t qHash(const FormattingSignature& signature, size_t seed = 0);
