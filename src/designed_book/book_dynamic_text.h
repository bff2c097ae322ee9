// The dynamic texts of one designed book as the assembly prints them: made once per assembly from
// the staged project and the page plan, then asked for the overlay of each page and frame in turn.
#pragma once

#include "designed_book/book_plan_positions.h"
#include "designed_book/book_text_placements.h"
#include "designed_book/designer_state_reader.h"
#include "designer/outline_record.h"
#include "platform/json.h"

#include <QSizeF>

class BookDynamicText {
public:
    // `project` is the staged project's dictionary, `rows` the page plan in order.
    BookDynamicText(const ordered_json& project, QList<BookPlanPage> rows);
    BookDynamicText(const BookDynamicText&) = delete;
    BookDynamicText& operator=(const BookDynamicText&) = delete;

    const BookPlanPositions& positions() const { return positions_; }

    // The dynamic texts of the content's page template as they read on plan row `row` (its outline
    // object and page number), printed into a transparent one-page PDF of `page_mm` at `path`.
    // Whether anything was printed: only then is there a file.
    bool draw_page_overlay(int row, const QString& content_name, const QString& page_name, QSizeF page_mm,
                           const QString& path);
    // The dynamic texts inside the content's frame, scaled to the size `frame_mm` the frame is
    // placed at, as they read for the outline object `frame_id` the frame stands for, on plan row
    // `row`; printed as above.
    bool draw_frame_overlay(int row, const QString& frame_name, const QString& frame_id, const QString& content_name,
                            QSizeF frame_mm, const QString& path);

private:
    bool _draw(const QList<DtiPlacement>& placements, int row, const QString& outline_id, int page_number,
               QSizeF size_mm, const QString& path) const;

    const DesignerState design_;
    const OutlineRecord outline_;
    const BookPlanPositions positions_;
    const QHash<PagePlacementKey, QList<DtiPlacement>> page_placements_;
    FramePlacementCache frame_placements_;
};
