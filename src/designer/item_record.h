// The saved form of one design item, as plain data: what the designer writes for each item of
// its scene and what the designed-book pipeline reads back without any of the designer's
// graphics classes. Needs no widgets.
#pragma once

#include "platform/json.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

// The content and layer an item belongs to; items carry it with them rather than in the record.
struct ContentTag {
    QString content_id;
    QString layer_id;

    bool operator==(const ContentTag&) const = default;
    ordered_json to_dict() const;
    // None for anything that is not an object.
    static std::optional<ContentTag> from_dict(const ordered_json& d);
};

// One entry of a saved path: Qt's element type number (0 move-to, 1 line-to, 2 curve-to,
// 3 curve data) and its point.
struct PathElementRecord {
    int type = 0;
    double x = 0.0;
    double y = 0.0;

    bool operator==(const PathElementRecord&) const = default;
};

// Transforms are saved as nine numbers in Qt's order, or as an object of the keys "m11" to "m33";
// a record written back keeps the form it was read in.
enum class TransformForm { Array, Object };

struct DesignerItemRecord {
    // Common keys of every item.
    QString type;                   // a key of ITEM_REGISTRY
    QString id;                     // empty when the record has none: such an item cannot load
    std::optional<QPointF> pos;     // in the parent's coordinates
    std::optional<double> z_value;  // "zValue"; none when missing: such an item cannot load
    QString mode = QStringLiteral("designer");
    std::optional<QTransform> transform;  // none when the record holds no readable transform
    TransformForm transform_form = TransformForm::Array;
    std::optional<QColor> fill_color;  // "#aarrggbb"
    std::optional<QColor> outline_color;
    std::optional<double> outline_width;
    std::optional<int> outline_style;  // Qt's pen-style number; none when missing or not a number
    std::optional<QString> link;       // the linked outline object's id
    bool locked = false;
    std::optional<QString> name;  // written after every other key

    // Keys of the shapes and paths.
    std::optional<QRectF> rect;                    // {"x", "y", "w", "h"}
    std::optional<QList<PathElementRecord>> path;  // the element list
    std::optional<QList<QPointF>> raw_points;      // a freehand stroke's points as drawn
    std::optional<int> smoothness;                 // 0..100

    // The keys of kinds this record does not type (text, images, pages…), in the order read, so
    // that a record read and written again loses nothing.
    ordered_json extra = ordered_json::object();

    ordered_json to_dict() const;
    static DesignerItemRecord from_dict(const ordered_json& d);
};

// "#aarrggbb" in lower case.
QString color_to_record(const QColor& color);
// A colour from "#aarrggbb", "#rrggbb" or a colour name; none for anything else.
std::optional<QColor> color_from_record(const ordered_json& value);
