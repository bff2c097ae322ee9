// Which Sources items the tab lists under its filters, and how a reorder among the listed items
// is written back without moving the items the filters hide.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QSet>
#include <QString>

// The filters of the Sources tab, in the order they apply.
struct SourcesFilter {
    bool by_folder = true;
    QString folder;  // the selected folder; none lists nothing while filtering by folder
    bool by_outliner = false;
    QSet<QString> outline_ids;  // the outliner's current object and its ancestors
    bool by_tag = false;
    QString tag_text;  // comma-separated, compared without case
    QString type;      // empty for every type
};

// One listed item: its folder, its place there and its id.
struct ListedSourceItem {
    QString folder;
    int index = -1;
    QString id;
    bool operator==(const ListedSourceItem&) const = default;
};

QList<ListedSourceItem> gather_visible_items(const ordered_json& albums, const SourcesFilter& filter);

// The tag filter's text as the lower-cased tags it keeps; empty parts dropped.
QStringList parse_tag_filter(const QString& text);
// Typed tags as stored: comma-separated parts trimmed, case kept, empty ones dropped.
QStringList parse_item_tags(const QString& text);

// `folder_items` with the items whose ids are in `listed_in_new_order` put in that order, in the
// places those items held before; every other item keeps its place. Ids not in the folder are
// ignored.
void reorder_listed_items(ordered_json& folder_items, const QStringList& listed_in_new_order);
