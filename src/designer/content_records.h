// The saved records of the designer's contents: a content with its ordered layers and the
// references that say which item sits on which layer. Plain data, read by the designed-book
// pipeline and the publisher's covers without any of the designer's graphics classes.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>

#include <optional>

inline const QString DEFAULT_CONTENT_ID = QStringLiteral("content_default");
inline const QString DEFAULT_LAYER_ID = QStringLiteral("layer_default");

struct LayerRecord {
    QString id;
    QString name;
    // Absent on layers made by the registration fallback; readers take visible, unlocked, "Book".
    std::optional<bool> visible;
    std::optional<bool> locked;
    std::optional<QString> persistence;  // "Book", "Act", "Chapter" or "Scene"

    bool is_visible() const { return visible.value_or(true); }
    bool is_locked() const { return locked.value_or(false); }

    // A layer as the sidebar and new contents make it: visible, unlocked, kept for the book.
    static LayerRecord full(const QString& id, const QString& name);
    // The bare layer registration falls back to: a random id and "Default Layer".
    static LayerRecord fallback();

    ordered_json to_dict() const;
    static LayerRecord from_dict(const ordered_json& d);
};

// One item of a content and its layer; `item_id` is the item's id.
struct ContentItemRef {
    QString item_id;
    QString layer_id;

    ordered_json to_dict() const;
    static ContentItemRef from_dict(const ordered_json& d);
};

struct ContentRecord {
    QString id;
    QString name;
    QList<LayerRecord> layers;  // first at the top of the sidebar's list
    QList<ContentItemRef> items;
    std::optional<QString> layout_id;  // the layout whose pages the content is drawn on
    bool verso = false;
    bool recto = false;
    QString position = QStringLiteral("Before Chapters");
    std::optional<QString> book_id;  // the project book the content serves
    // The sidebar's boxes; absent until first set, shown unchecked.
    std::optional<bool> book;
    std::optional<bool> script;
    std::optional<bool> inserts;
    std::optional<bool> publish;
    std::optional<bool> master;
    std::optional<QString> selected_page_id;  // the name of the page or spread chosen

    const LayerRecord* layer(const QString& layer_id) const;
    bool has_layer(const QString& layer_id) const { return layer(layer_id) != nullptr; }
    // The reference of that item in this content; none when it has none.
    ContentItemRef* item_ref(const QString& item_id);
    // Drops every reference of the item; whether there was one.
    bool remove_item_refs(const QString& item_id);

    ordered_json to_dict() const;
    static ContentRecord from_dict(const ordered_json& d);
};
