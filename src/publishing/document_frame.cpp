/*
 * Builds the strings that frame a document: the HTML shell around style sheet and fragments, CSS
 * values taken from the page setup, and writer's text made fit for markup. The functions share no
 * state and can be called in any order. html_document inserts its arguments as they are, so plain
 * text has to go through document_text first.
 */
#include "publishing/document_frame.h"

#include "platform/html_escape.h"
#include "publishing/pdf_engine.h"
#include "publishing/scene_html_passes.h"

namespace {

// A heading never ends a page: it goes over with the text it introduces. First, so that a mode's
// own rules still have the last word.
constexpr QLatin1StringView
    HEADINGS_KEEP_WITH_NEXT("h1, h2, h3, h4, h5, h6, .chapter-h1 { page-break-after: avoid; break-after: avoid; }\n");

}  // namespace

QString html_document(const QString& style_sheet, const QStringList& fragments)
{
    // An estimate to spare regrowing the string; 128 stands for the fixed tags, and 1 for the line
    // end after each fragment.
    qsizetype size = HEADINGS_KEEP_WITH_NEXT.size() + style_sheet.size() + 128;
    for (const QString& fragment : fragments)
        size += fragment.size() + 1;
    QString html;
    html.reserve(size);
    html += QLatin1StringView("<html><head><meta charset=\"utf-8\"/><style>\n");
    html += HEADINGS_KEEP_WITH_NEXT;
    html += style_sheet;
    html += QLatin1StringView("\n</style></head><body>\n");
    for (const QString& fragment : fragments) {
        html += fragment;
        html += u'\n';
    }
    html += QLatin1StringView("</body></html>\n");
    return html;
}

QString page_size_css(const PageSetup& page) { return page_size_to_css(_publish_page_size(page)); }

QString page_margins_css(const PageSetup& page, bool mirrored)
{
    // With left 20 and right 15, mirroring writes 20 on the right and 15 on the left; top and
    // bottom stay.
    const int right = mirrored ? page.margin_left : page.margin_right;
    const int left = mirrored ? page.margin_right : page.margin_left;
    return QStringLiteral("%1mm %2mm %3mm %4mm").arg(page.margin_top).arg(right).arg(page.margin_bottom).arg(left);
}

QString css_text_align(const QString& choice)
{
    return choice == QLatin1StringView("Justified") ? QStringLiteral("justify") : choice.toLower();
}

QString document_text(const QString& text) { return html_escape(_detab(text)); }

QStringList non_blank_lines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Trimming also takes the carriage return that splitting at "\n" leaves on Windows line
        // ends.
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}
