/*
 * Takes a preview from HTML to one picture: the document becomes PDF bytes, the bytes one image
 * per page, and the images are painted into a single stack. render_preview_pixmap builds the HTML
 * and leaves the work to render_preview_image, which uses QImage alone, so that only the last
 * conversion makes a QPixmap. The error card, the placeholder and the data URI stand apart from
 * that path and share no state with it.
 */
#include "publishing/style_preview_picture.h"

#include "platform/rounding.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_raster.h"
#include "publishing/picture_data_uri.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double PAGE_GAP = 12.0;  // logical pixels between stacked pages
const QColor PAGE_GAP_COLOUR(QStringLiteral("#cccccc"));

const QSize ERROR_PICTURE_SIZE(600, 400);
const QColor ERROR_BACKGROUND(QStringLiteral("#f8f0f0"));
const QColor ERROR_TEXT_COLOUR(QStringLiteral("#7a3a3a"));
constexpr int ERROR_TEXT_POINTS = 11;
constexpr int ERROR_TEXT_INSET = 16;

constexpr int PLACEHOLDER_LINE_SPACING = 12;
const QColor PLACEHOLDER_LINE_COLOUR(255, 255, 255, 40);

// The pages one under the other, centred, with grey gaps; every page is shown, however many.
QImage stacked_pages(const QList<QImage>& pages, qreal ratio)
{
    if (pages.isEmpty())
        return QImage(1, 1, QImage::Format_RGB888);
    if (pages.size() == 1)
        return pages.first();
    // The gap is scaled like the pages: at a ratio of 2 it is 24 image pixels, which count as 12
    // logical ones once the picture carries its ratio.
    const int gap = round_half_even_int(PAGE_GAP * ratio);
    int width = 0;
    // Gaps lie only between pages, so three pages start from two gaps before their own heights are
    // added.
    int height = gap * int(pages.size() - 1);
    for (const QImage& page : pages) {
        width = std::max(width, page.width());
        height += page.height();
    }
    QImage stack(width, height, QImage::Format_RGB888);
    stack.fill(PAGE_GAP_COLOUR);
    QPainter painter(&stack);
    int top = 0;
    for (const QImage& page : pages) {
        // A page 800 wide in a stack 1000 wide starts at x = 100, with the grey fill showing on
        // both sides.
        painter.drawImage((width - page.width()) / 2, top, page);
        top += page.height() + gap;
    }
    return stack;
}

}  // namespace

QPixmap render_preview_pixmap(const Style& style, const QString& image_address, const PreviewPage& page)
{
    return QPixmap::fromImage(render_preview_image(render_html(style, image_address, page), _preview_dpr()));
}

QImage render_preview_image(const QString& html, double pixel_ratio,
                            const std::function<QByteArray(const QString& html)>& render)
{
    // No page-size token: the document's own @page rule decides.
    const QByteArray pdf = render ? render(html) : html_to_pdf_bytes(html);
    QImage picture = stacked_pages(rasterise_pdf_pages(pdf, SCREEN_DOTS_PER_INCH * pixel_ratio), pixel_ratio);
    picture.setDevicePixelRatio(pixel_ratio);  // drawn at its logical size
    return picture;
}

QPixmap preview_error_pixmap(const QString& error)
{
    QPixmap picture(ERROR_PICTURE_SIZE);
    picture.fill(ERROR_BACKGROUND);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPointSize(ERROR_TEXT_POINTS);
    painter.setFont(font);
    painter.setPen(ERROR_TEXT_COLOUR);
    const QRect text_area =
        picture.rect().adjusted(ERROR_TEXT_INSET, ERROR_TEXT_INSET, -ERROR_TEXT_INSET, -ERROR_TEXT_INSET);
    painter.drawText(text_area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Preview render failed:\n\n") + error);
    return picture;
}

QPixmap make_placeholder(const QColor& colour, int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(PLACEHOLDER_LINE_COLOUR);
    // Starting at -height gives the lower left corner its lines too, since each line moves right
    // by the full height on its way down. At 220 by 140, x runs from -140 to 208.
    for (int x = -height; x < width; x += PLACEHOLDER_LINE_SPACING)
        painter.drawLine(x, 0, x + height, height);
    return picture;
}

QString pixmap_to_data_uri(const QPixmap& picture) { return png_data_uri(picture.toImage()); }
