// The saved records of the designer's layouts: named sets of pages, spreads, frames and layout
// texts, referred to by the items' names. Plain data, read by the designed-book pipeline without
// the designer's graphics classes.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>

#include <optional>

inline const QString DEFAULT_LAYOUT_ID = QStringLiteral("default");

// One page, spread page, frame or layout text of a layout. `item_id` holds the item's NAME, not
// its id: layouts outlive the ids of items rebuilt from templates.
struct LayoutItemRef {
    QString type;  // "page", "spread", "frame" or "text"
    QString item_id;

    ordered_json to_dict() const;
    static LayoutItemRef from_dict(const ordered_json& d);
};

struct LayoutRecord {
    QString id;
    QString name;
    QList<LayoutItemRef> items;                    // in the order they were added
    std::optional<ordered_json> preview_settings;  // the sample-text preview of its pages
    // A new layout refuses references until it is marked used, so that it starts empty even when
    // creation paths run meanwhile. Saved only while set.
    bool fresh = false;

    bool references(const QString& name) const;
    // Drops every reference to that name; whether there was one.
    bool remove_refs(const QString& name);

    ordered_json to_dict() const;
    static LayoutRecord from_dict(const ordered_json& d);
};
