// A page drawn in the Designer as a cover: painted into a one-page PDF of the page's own size,
// which the PDF engine puts in front of the book's pages, so the cover keeps its size on any
// paper. The Designer holds the pages and paints them; publishing sizes and writes the PDF.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// A page item of the Designer's scene, as a cover needs it.
struct DesignerCoverPage {
    double width = 0.0;  // the page's own size, in `unit`: "mm", "pt" or "in"
    double height = 0.0;
    QString unit;
    QRectF scene_rect;  // where the page lies in the scene, in points
};

// What the Designer offers publishing. Everything runs on the GUI thread: the pages are live
// graphics items.
class DesignerCoverSource {
public:
    virtual ~DesignerCoverSource() = default;

    // The first page item named `page_name` whose content is `content_id` or none; none when
    // there is no such page.
    virtual std::optional<DesignerCoverPage> cover_page(const QString& content_id, const QString& page_name) = 0;
    // Draws the page's scene rectangle into `target`, stretched to it, without the scene's
    // background, layout guides and the items of other contents; the scene is as it was
    // afterwards, also when painting throws.
    virtual void paint_cover_page(const QString& content_id, const DesignerCoverPage& page, QPainter& painter,
                                  const QRectF& target) = 0;
};

// The content id and page name of a designer reference; none for a reference without "/" after
// the prefix, or for one that is no designer reference.
std::optional<std::pair<QString, QString>> designer_cover_target(const QString& reference);

// The page's size in millimetres: "mm" as it is, "pt" times 25.4/72, "in" times 25.4, any other
// unit as millimetres; the scene rectangle's size (points) when a side is not above 0.
QSizeF designer_cover_size_mm(const DesignerCoverPage& page);

struct DesignerCoverPdf {
    QByteArray pdf;  // one page of exactly `size_mm`
    QSizeF size_mm;
};

// The page painted into a PDF in memory. None, logged, without a Designer, without the page, for
// a page without area, or when painting fails.
std::optional<DesignerCoverPdf> _render_designer_cover_to_pdf(DesignerCoverSource* source,
                                                              const QString& content_id, const QString& page_name);
