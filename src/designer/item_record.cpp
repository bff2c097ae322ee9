/*
 * Converts a design item's record to and from ordered JSON. Reading passes each typed key through
 * a small helper that yields an empty optional when the value has the wrong shape, and gathers the
 * remaining keys in `extra`. Writing goes in a fixed order: the typed fields that are set, then
 * `extra`, then the name. The helpers come in mirrored `_from` and `_to` pairs, so a change to one
 * side's layout has to be made on the other too.
 */
#include "designer/item_record.h"

#include <array>
#include <string_view>

namespace {

// The order is that of QTransform's nine-argument constructor and of the array built in
// `transform_to`, so one index serves all three.
constexpr std::array<const char*, 9> TRANSFORM_KEYS{"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33"};

// The keys the typed fields own; every other key travels in `extra`.
constexpr std::array<std::string_view, 17> TYPED_KEYS{
    "type",          "id",   "pos",    "zValue", "mode", "transform", "fill_color", "outline_color", "outline_width",
    "outline_style", "link", "locked", "name",   "rect", "path",      "raw_points", "smoothness"};

// A key that gets its own field must also join the list above. Otherwise it would land in `extra`
// as well, and the old value would be written back after the field had been cleared.
bool is_typed_key(std::string_view key)
{
    for (std::string_view typed : TYPED_KEYS)
        if (typed == key)
            return true;
    return false;
}

// Whole and fractional JSON numbers both count; a number written as a string gives none.
std::optional<double> optional_number(const ordered_json& d, std::string_view key)
{
    const ordered_json* v = json_find(d, key);
    return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
}

// The size is checked before the elements are indexed, since a const JSON array must not be read
// past its end. Elements after the second are ignored.
std::optional<QPointF> point_from(const ordered_json& value)
{
    if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number())
        return std::nullopt;
    return QPointF(value[0].get<double>(), value[1].get<double>());
}

ordered_json point_to(const QPointF& point) { return ordered_json::array({point.x(), point.y()}); }

// `form` is set only once all nine numbers have been read, so a failed read leaves the caller's
// value as it was. The numbers go row by row with the translation in the last row: a move by (5,
// 7) reads 1, 0, 0, 0, 1, 0, 5, 7, 1.
std::optional<QTransform> transform_from(const ordered_json& value, TransformForm& form)
{
    std::array<double, 9> m{};
    if (value.is_array() && value.size() == 9) {
        for (size_t i = 0; i < m.size(); ++i) {
            if (!value[i].is_number())
                return std::nullopt;
            m[i] = value[i].get<double>();
        }
        form = TransformForm::Array;
    } else if (value.is_object()) {
        for (size_t i = 0; i < m.size(); ++i) {
            const ordered_json* v = json_find(value, TRANSFORM_KEYS[i]);
            if (!v || !v->is_number())
                return std::nullopt;
            m[i] = v->get<double>();
        }
        form = TransformForm::Object;
    } else {
        return std::nullopt;
    }
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

ordered_json transform_to(const QTransform& t, TransformForm form)
{
    const std::array<double, 9> m{t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    if (form == TransformForm::Array)
        return ordered_json(m);
    ordered_json object = ordered_json::object();
    for (size_t i = 0; i < m.size(); ++i)
        object[TRANSFORM_KEYS[i]] = m[i];
    return object;
}

std::optional<QRectF> rect_from(const ordered_json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // All four keys must be present and numeric before the return below, because indexing a const
    // JSON object by a missing key is undefined.
    for (const char* key : {"x", "y", "w", "h"})
        if (const ordered_json* v = json_find(value, key); !v || !v->is_number())
            return std::nullopt;
    return QRectF(value["x"].get<double>(), value["y"].get<double>(), value["w"].get<double>(),
                  value["h"].get<double>());
}

ordered_json rect_to(const QRectF& rect)
{
    return {{"x", rect.x()}, {"y", rect.y()}, {"w", rect.width()}, {"h", rect.height()}};
}

// Entries that are not objects with a whole type and two numbers are skipped.
QList<PathElementRecord> path_from(const ordered_json& value)
{
    QList<PathElementRecord> elements;
    for (const ordered_json& entry : value) {
        const std::optional<qint64> type = json_optional_int(entry, "type");
        const std::optional<double> x = optional_number(entry, "x");
        const std::optional<double> y = optional_number(entry, "y");
        if (type && x && y)
            elements.append({int(*type), *x, *y});
    }
    return elements;
}

ordered_json path_to(const QList<PathElementRecord>& elements)
{
    ordered_json list = ordered_json::array();
    for (const PathElementRecord& e : elements)
        list.push_back({{"type", e.type}, {"x", e.x}, {"y", e.y}});
    return list;
}

// Only `pos` is read from an entry; one without a readable point is dropped and the others keep
// their order.
QList<QPointF> raw_points_from(const ordered_json& value)
{
    QList<QPointF> points;
    for (const ordered_json& entry : value)
        if (const ordered_json* pos = json_find(entry, "pos"))
            if (const std::optional<QPointF> point = point_from(*pos))
                points.append(*point);
    return points;
}

// Bézier handles of a stroke's points are never set; the keys stay for readers that expect them.
ordered_json raw_points_to(const QList<QPointF>& points)
{
    ordered_json list = ordered_json::array();
    for (const QPointF& point : points)
        list.push_back({{"pos", point_to(point)}, {"handle_in", nullptr}, {"handle_out", nullptr}});
    return list;
}

}  // namespace

ordered_json ContentTag::to_dict() const { return {{"content_id", content_id}, {"layer_id", layer_id}}; }

std::optional<ContentTag> ContentTag::from_dict(const ordered_json& d)
{
    if (!d.is_object())
        return std::nullopt;
    return ContentTag{json_string(d, "content_id"), json_string(d, "layer_id")};
}

// The alpha comes first: red 255 at alpha 128 becomes "#80ff0000".
QString color_to_record(const QColor& color) { return color.name(QColor::HexArgb); }

std::optional<QColor> color_from_record(const ordered_json& value)
{
    const QColor color(to_qstring(value));
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

// Optional fields that are unset leave no key behind, while type, id, mode and outline style are
// written for every record. Keys come out in the order they are assigned here, because the JSON
// type keeps insertion order.
ordered_json DesignerItemRecord::to_dict() const
{
    ordered_json d = ordered_json::object();
    d["type"] = type;
    d["id"] = id;
    if (pos)
        d["pos"] = point_to(*pos);
    if (z_value)
        d["zValue"] = *z_value;
    d["mode"] = mode;
    if (transform)
        d["transform"] = transform_to(*transform, transform_form);
    if (fill_color)
        d["fill_color"] = color_to_record(*fill_color);
    if (outline_color)
        d["outline_color"] = color_to_record(*outline_color);
    if (outline_width)
        d["outline_width"] = *outline_width;
    // A record without a style gets Qt's solid line, the number 1, so the key appears on writing
    // even if it was missing on reading.
    d["outline_style"] = outline_style.value_or(int(Qt::SolidLine));
    if (link)
        d["link"] = *link;
    if (locked)
        d["locked"] = true;
    if (rect)
        d["rect"] = rect_to(*rect);
    // Stroke points win over the element path: with at least one point, `path` is not written. An
    // empty point list falls through to the path, and smoothness is written only beside points.
    if (raw_points && !raw_points->isEmpty()) {
        d["raw_points"] = raw_points_to(*raw_points);
        d["smoothness"] = smoothness.value_or(0);
    } else if (path) {
        d["path"] = path_to(*path);
    }
    // A key already written from a typed field is not overwritten by one of the same name in
    // `extra`. The name follows this loop so that it stays the last key.
    for (const auto& [key, value] : extra.items())
        if (!d.contains(key))
            d[key] = value;
    if (name)
        d["name"] = *name;
    return d;
}

// Anything but an object gives a default record, whose empty type `build_item` finds no factory
// for.
DesignerItemRecord DesignerItemRecord::from_dict(const ordered_json& d)
{
    DesignerItemRecord r;
    if (!d.is_object())
        return r;
    r.type = json_string(d, "type");
    r.id = json_string(d, "id");
    if (const ordered_json* pos = json_find(d, "pos"))
        r.pos = point_from(*pos);
    r.z_value = optional_number(d, "zValue");
    // The field's own initial value is passed as the fallback, so the default mode is stated only
    // in the struct.
    r.mode = json_string(d, "mode", r.mode);
    if (const ordered_json* transform = json_find(d, "transform"))
        r.transform = transform_from(*transform, r.transform_form);
    if (const ordered_json* fill = json_find(d, "fill_color"))
        r.fill_color = color_from_record(*fill);
    if (const ordered_json* outline = json_find(d, "outline_color"))
        r.outline_color = color_from_record(*outline);
    r.outline_width = optional_number(d, "outline_width");
    if (const std::optional<qint64> style = json_optional_int(d, "outline_style"))
        r.outline_style = int(*style);
    r.link = json_optional_string(d, "link");
    r.locked = json_truthy(d, "locked");
    r.name = json_optional_string(d, "name");
    if (const ordered_json* rect = json_find(d, "rect"))
        r.rect = rect_from(*rect);
    // The array check matters because iterating a JSON object would walk its values and a lone
    // number would count as one entry. An empty array still sets the field, to an empty list,
    // which is distinct from a missing key.
    if (const ordered_json* path = json_find(d, "path"); path && path->is_array())
        r.path = path_from(*path);
    if (const ordered_json* raw = json_find(d, "raw_points"); raw && raw->is_array())
        r.raw_points = raw_points_from(*raw);
    if (const std::optional<qint64> smoothness = json_optional_int(d, "smoothness"))
        r.smoothness = int(*smoothness);
    for (const auto& [key, value] : d.items())
        if (!is_typed_key(key))
            r.extra[key] = value;
    return r;
}
