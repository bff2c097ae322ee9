// Where the designer's dynamic texts stand in a designed book: which lie on each page template of
// a content and which inside each frame, with their boxes in millimetres from the page's or
// frame's top-left corner, read from the saved design.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <map>
#include <tuple>
#include <utility>

class DesignerState;

// One dynamic text on one page or in one frame.
struct DtiPlacement {
    QString item_id;
    QString templ;
    QString font_family = QStringLiteral("Arial");
    double font_size = 12.0;  // pt
    QString h_align = QStringLiteral("left");
    QString v_align = QStringLiteral("top");
    QColor color = Qt::black;  // with the alpha of the item's fill
    QRectF box_mm;             // from the page's or frame's top-left corner
    double line_spacing = 1.0;
    double char_spacing = 0.0;  // a factor of the point size
    double z_value = 0.0;
};

// (content name, page name)
using PagePlacementKey = std::pair<QString, QString>;

// The dynamic texts of every content on each page template of its layout that they touch. Pages
// without any get no entry.
QHash<PagePlacementKey, QList<DtiPlacement>> _scan_dti_placements(const DesignerState& design);

// The dynamic texts of the content that touch the frame, placed from the frame's corner. With a
// target size (both above 0) they are scaled from the frame's drawn size to it: positions and
// widths across, heights down, font sizes by the smaller of the two; unless a factor lies outside
// 0.05..20, which leaves them unscaled.
QList<DtiPlacement> _scan_dti_placements_for_frame(const DesignerState& design, const QString& content_name,
                                                   const QString& frame_name, double target_width_mm,
                                                   double target_height_mm);

// The frame placements of one assembly, each worked out once: a frame recurs on many pages.
class FramePlacementCache {
public:
    // `design` must outlive the cache.
    explicit FramePlacementCache(const DesignerState& design) : design_(design) {}

    const QList<DtiPlacement>& placements(const QString& content_name, const QString& frame_name,
                                          double target_width_mm, double target_height_mm);

private:
    const DesignerState& design_;
    std::map<std::tuple<QString, QString, double, double>, QList<DtiPlacement>> known_;
};
