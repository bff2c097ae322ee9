/*
 * Produces a one-page PDF in memory from a page that a DesignerCoverSource looks up and paints.
 * designer_cover_target splits a reference into the two names the render asks for, and
 * designer_cover_size_mm settles the size. That one size sets the PDF page in millimetres and,
 * turned back into points, the area the source paints into, so the two agree. Each failure ends in
 * an empty result, so a caller gets a finished PDF or none.
 */
#include "publishing/designer_cover.h"

#include "publishing/cover_pages.h"
#include "publishing/publisher_log.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr double MM_PER_INCH = 25.4;
constexpr double POINTS_PER_INCH = 72.0;

double millimetres(double length, const QString& unit)
{
    if (unit == QLatin1StringView("pt"))
        return length * MM_PER_INCH / POINTS_PER_INCH;
    if (unit == QLatin1StringView("in"))
        return length * MM_PER_INCH;
    return length;
}

}  // namespace

std::optional<std::pair<QString, QString>> designer_cover_target(const QString& reference)
{
    if (!reference.startsWith(DESIGNER_COVER_PREFIX))
        return std::nullopt;
    const QString target = reference.mid(DESIGNER_COVER_PREFIX.size());
    // The first slash splits and later ones stay in the page name: "a1/Front/2" gives "a1" and
    // "Front/2".
    const qsizetype slash = target.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    return std::pair{target.left(slash), target.mid(slash + 1)};
}

QSizeF designer_cover_size_mm(const DesignerCoverPage& page)
{
    const double width = millimetres(page.width, page.unit);
    const double height = millimetres(page.height, page.unit);
    if (width > 0 && height > 0)
        return {width, height};
    // One side at 0 or below discards both. A scene rectangle of 612 x 792 points becomes 215.9 x
    // 279.4 mm.
    return page.scene_rect.size() * (MM_PER_INCH / POINTS_PER_INCH);
}

std::optional<DesignerCoverPdf> _render_designer_cover_to_pdf(DesignerCoverSource* source,
                                                              const QString& content_id, const QString& page_name)
{
    if (!source) {
        qCWarning(lcPublisher) << "Cover PDF render: the Designer is not open";
        return std::nullopt;
    }
    const std::optional<DesignerCoverPage> page = source->cover_page(content_id, page_name);
    if (!page) {
        qCWarning(lcPublisher).noquote()
            << QStringLiteral("Cover PDF render: no page '%1' in content '%2'").arg(page_name, content_id);
        return std::nullopt;
    }
    if (page->scene_rect.isEmpty())
        return std::nullopt;
    const QSizeF size_mm = designer_cover_size_mm(*page);
    QByteArray pdf;
    QBuffer output(&pdf);
    output.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer before `pdf` is returned. The end
        // of a PDF is written only when painting finishes, so the bytes would be incomplete
        // without it.
        QPdfWriter writer(&output);
        // At 72 dots an inch one painter unit is one point, which lets `target` be given in
        // points.
        writer.setResolution(int(POINTS_PER_INCH));
        writer.setPageSize(QPageSize(size_mm, QPageSize::Millimeter, QStringLiteral("Cover"), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF());
        writer.setCreator(QStringLiteral("Torvel"));
        writer.setTitle(QStringLiteral("Cover — ") + page_name);
        QPainter painter(&writer);
        if (!painter.isActive()) {
            qCWarning(lcPublisher) << "Cover PDF render: paint failed: the PDF could not be started";
            return std::nullopt;
        }
        const QRectF target(QPointF(), size_mm * (POINTS_PER_INCH / MM_PER_INCH));
        painter.fillRect(target, Qt::white);
        try {
            source->paint_cover_page(content_id, *page, painter, target);
        } catch (const std::exception& e) {
            qCWarning(lcPublisher) << "Cover PDF render: paint failed:" << e.what();
            return std::nullopt;
        }
    }
    return DesignerCoverPdf{pdf, size_mm};
}
