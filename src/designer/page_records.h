// The keys a page's record holds beside those of every rectangle, as plain data read from and
// written to a DesignerItemRecord's `extra`: the designed book reads pages from these without the
// designer's graphics classes. Needs no widgets.
#pragma once

#include "designer/item_record.h"

#include <QString>

#include <optional>

struct PageMargins {
    double top = 20.0;
    double bottom = 20.0;
    double left = 20.0;
    double right = 20.0;

    bool operator==(const PageMargins&) const = default;
};

// The keys a page's record holds beside those of every rectangle.
struct PageRecord {
    double logical_width = 210.0;
    double logical_height = 297.0;
    QString unit = QStringLiteral("mm");
    double dpi = 72.0;
    QString name = QStringLiteral("page1");
    PageMargins logical_margins;
    double logical_inner_margin = 20.0;  // written for spread pages only
    double logical_outer_margin = 20.0;
    bool is_spread = false;
    bool is_left = false;
    bool margin_visible = true;
    QString page_type = QStringLiteral("Referenced");
    bool verso = true;
    bool recto = true;
    std::optional<QString> paired_with_id;  // the partner page's id

    static PageRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};
