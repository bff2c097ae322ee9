// The designer's saved state (the project's `designer` record) read as plain records, for the
// designed-book pipeline, which works on a staged copy of the project on its own thread and so may
// not touch the designer's graphics classes. Layouts name their pages and frames; this resolves
// those names to the records behind them.
#pragma once

#include "designer/content_records.h"
#include "designer/frame_records.h"
#include "designer/item_record.h"
#include "designer/layout_records.h"
#include "designer/page_records.h"

#include <QHash>
#include <QList>
#include <QString>

struct LayoutPage {
    const DesignerItemRecord* item = nullptr;
    PageRecord page;
};

struct LayoutFrame {
    const DesignerItemRecord* item = nullptr;
    FrameRecord frame;
};

class DesignerState {
public:
    // Lenient like the designer's own reader: a missing or malformed list reads as empty.
    static DesignerState from_dict(const ordered_json& designer);

    const QList<DesignerItemRecord>& items() const { return items_; }
    const QList<ContentRecord>& contents() const { return contents_; }
    const QList<LayoutRecord>& layouts() const { return layouts_; }
    QString mode() const { return mode_; }

    // The item a layout reference names; a later item of the same name replaces an earlier one.
    // None for an empty or unknown name.
    const DesignerItemRecord* item_named(const QString& name) const;
    const LayoutRecord* layout(const QString& id) const;
    // The pages a layout refers to, in reference order. Single pages are referred to as "page",
    // the halves of a spread as "spread"; both count.
    QList<LayoutPage> pages_of(const LayoutRecord& layout) const;
    // The frames a layout refers to, in reference order.
    QList<LayoutFrame> frames_of(const LayoutRecord& layout) const;

private:
    QList<DesignerItemRecord> items_;
    QList<ContentRecord> contents_;
    QList<LayoutRecord> layouts_;
    QString mode_;
    QHash<QString, qsizetype> item_by_name_;
};
