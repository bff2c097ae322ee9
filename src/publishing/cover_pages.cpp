#include "publishing/cover_pages.h"

#include "publishing/document_frame.h"
#include "publishing/picture_data_uri.h"
#include "publishing/publish_fonts.h"
#include "publishing/publisher_log.h"

#include <algorithm>
#include <cmath>

namespace {

// The subtitle and the author step down from the title, never below a readable size.
constexpr double SUBTITLE_SCALE = 0.55;
constexpr double AUTHOR_SCALE = 0.4;
constexpr int SMALLEST_TITLE_PAGE_PT = 10;

QString cover_problem(const QString& path, const QString& reason)
{
    return QObject::tr("The cover image could not be read, so the PDF has no cover page:") + u'\n' + path + u'\n'
           + reason;
}

int stepped_size(int title_size, double scale)
{
    return std::max(SMALLEST_TITLE_PAGE_PT, int(std::floor(title_size * scale)));
}

// A block as tall as the page area that ends the page: the body starts on the next one.
QString full_page_block(double height_mm, const QString& extra_style, const QString& content)
{
    return QStringLiteral("<div style=\"width: 100%; height: %1mm; page-break-after: always; margin: 0; padding: 0;%2\">"
                          "%3</div>")
        .arg(height_mm, 0, 'f', 2)
        .arg(extra_style.isEmpty() ? QString() : u' ' + extra_style, content);
}

}  // namespace

CoverImage _resolve_cover_to_data_uri(const QString& path)
{
    try {
        return {picture_file_data_uri(path, QObject::tr("The cover image")), QString()};
    } catch (const std::exception& e) {
        qCWarning(lcPublisher).noquote() << "Cover image could not be read:" << path << e.what();
        return {QString(), cover_problem(path, QString::fromUtf8(e.what()))};
    }
}

CoverFragment _cover_page_html(const QString& reference, double page_area_height_mm)
{
    CoverFragment fragment;
    if (reference.isEmpty())
        return fragment;
    if (reference.startsWith(DESIGNER_COVER_PREFIX)) {
        // Painted by the Designer into a PDF of the page's own size, put in front of the document.
        fragment.pending_designer_cover = reference;
        return fragment;
    }
    const CoverImage image = _resolve_cover_to_data_uri(reference);
    fragment.problem = image.problem;
    if (image.data_uri.isEmpty())
        return fragment;
    // Stretched to the page inside the margins, whatever the picture's own proportions.
    fragment.html = full_page_block(page_area_height_mm, QString(),
                                    QStringLiteral("<img src=\"%1\" alt=\"Cover page\" style=\"width: 100%; height: "
                                                   "100%; object-fit: fill; display: block;\"/>")
                                        .arg(image.data_uri));
    return fragment;
}

QString _text_title_page_html(const TextTitlePageSettings& page, const QString& fallback_book_name,
                              double page_area_height_mm)
{
    if (!page.enabled)
        return QString();
    const QString title = page.title.isEmpty() ? fallback_book_name.trimmed() : page.title;
    if (title.isEmpty() && page.subtitle.isEmpty() && page.author.isEmpty())
        return QString();
    QString content;
    if (!title.isEmpty())
        content += QStringLiteral("<div style=\"font-size: %1pt; font-weight: bold; margin-bottom: 18px;\">%2</div>")
                       .arg(page.size)
                       .arg(document_text(title));
    if (!page.subtitle.isEmpty())
        content += QStringLiteral("<div style=\"font-size: %1pt; font-style: italic; margin-bottom: 36px;\">%2</div>")
                       .arg(stepped_size(page.size, SUBTITLE_SCALE))
                       .arg(document_text(page.subtitle));
    if (!page.author.isEmpty())
        content += QStringLiteral("<div style=\"font-size: %1pt;\">%2</div>")
                       .arg(stepped_size(page.size, AUTHOR_SCALE))
                       .arg(document_text(page.author));
    // Centred by moving the block up by half its own height from the middle of the page: the
    // renderer's flexible boxes shrink the lines to their narrowest and let them overlap.
    const QString block = QStringLiteral("<div style=\"position: absolute; top: 50%; left: 0; width: 100%; "
                                         "transform: translateY(-50%); text-align: %1; font-family: %2;\">%3</div>")
                              .arg(page.align.toLower(), _font_stack(page.font_family), content);
    return full_page_block(page_area_height_mm, QStringLiteral("position: relative;"), block);
}
