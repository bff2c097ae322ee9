/*
 * Turns the Quick Publish settings into the values a Word export is set with, and a page setup
 * into its Word section. One font serves both body and headings. The heading sizes are worked out
 * from the body size, so that has to be set before them.
 */
#include "publishing/docx_typography.h"

#include "platform/rounding.h"

#include <algorithm>

namespace {

// Each heading is a fixed step above the body, or a share of it once the body is large.
double heading_size_for(double body, double step, double scale)
{
    // At a body of 12, the level 1 heading is the larger of 12 + 8 = 20 and 21.6 rounded to 22, so
    // 22. At 9 the step wins, with 17 against 16.
    return std::max(body + step, round_half_even(body * scale));
}

}  // namespace

double DocxTypography::heading_size(int level) const
{
    // Levels outside the range are clamped: 0 reads as level 1, and 5 as level 3.
    if (level <= 1)
        return h1_size;
    return level == 2 ? h2_size : h3_size;
}

std::optional<DocxAlignment> docx_alignment_from_text(const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == QLatin1StringView("left"))
        return DocxAlignment::Left;
    if (value == QLatin1StringView("center"))
        return DocxAlignment::Center;
    if (value == QLatin1StringView("right"))
        return DocxAlignment::Right;
    if (value == QLatin1StringView("justify") || value == QLatin1StringView("justified"))
        return DocxAlignment::Justify;
    return std::nullopt;
}

DocxTypography _docx_typography(const QuickPublishSettings& settings, const QString& ui_font_role)
{
    DocxTypography typography;
    const QString font = ui_font_role.trimmed().toLower() == QLatin1StringView("sans") ? QStringLiteral("Calibri")
                                                                                       : QStringLiteral("Georgia");
    typography.body_font = font;
    typography.heading_font = font;
    typography.body_size = settings.font_size;
    typography.space_after = settings.font_size;
    // Text that names no alignment, an empty one included, leaves the body left-aligned.
    typography.body_alignment = docx_alignment_from_text(settings.text_align).value_or(DocxAlignment::Left);
    typography.auto_indent = settings.indent.auto_indent;
    typography.tab_em = settings.indent.tab_em();
    typography.h1_size = heading_size_for(typography.body_size, 8.0, 1.8);
    typography.h2_size = heading_size_for(typography.body_size, 4.0, 1.4);
    typography.h3_size = heading_size_for(typography.body_size, 2.0, 1.2);
    typography.body_color = settings.text_color;
    typography.heading_color = settings.chapter_color;
    return typography;
}

DocxSection docx_section(const PageSetup& page)
{
    // The Publisher's paper list is the one Word gets; a label it lacks reads as A4.
    const PaperSize paper = _current_paper(page.paper_label);
    // Filled by position: width, height, then the top, bottom, left and right margins.
    return {paper.width_mm,           paper.height_mm,          double(page.margin_top), double(page.margin_bottom),
            double(page.margin_left), double(page.margin_right)};
}
