// How a Word export looks: the fonts, sizes, colours, spacing and alignment taken once from the
// Quick Publish settings. Word cannot embed the curated book fonts, so the text is set in a
// standard serif or sans font that follows the interface font setting.
#pragma once

#include "platform/docx_properties.h"
#include "platform/docx_writer.h"
#include "publishing/publisher_settings.h"

struct DocxTypography {
    QString body_font = QStringLiteral("Georgia");
    QString heading_font = QStringLiteral("Georgia");
    double body_size = 12.0;  // points
    double line_spacing = 1.4;
    double space_after = 12.0;  // points
    DocxAlignment body_alignment = DocxAlignment::Left;
    bool auto_indent = false;
    double tab_em = 2.0;
    double h1_size = 22.0;
    double h2_size = 17.0;
    double h3_size = 14.0;
    QString body_color = QStringLiteral("#000000");
    QString heading_color = QStringLiteral("#000000");

    // The size of the heading level 1 to 3.
    double heading_size(int level) const;
    DocxRunFormat body_run() const { return {body_font, body_size, body_color}; }
    DocxNormalStyle normal_style() const { return {body_font, body_size, body_color, space_after, line_spacing}; }
};

// `ui_font_role` as the application settings hold it: "sans" (in any case, with blanks around)
// chooses Calibri, anything else Georgia.
DocxTypography _docx_typography(const QuickPublishSettings& settings, const QString& ui_font_role);

// "left", "center", "right", "justify" or "justified" in any case; none for anything else.
std::optional<DocxAlignment> docx_alignment_from_text(const QString& text);

// The Word section's paper for a page-size token: A4, Letter, Legal, A5 and 6x9; A4 for any other.
DocxSection docx_section(const PageSetup& page);
