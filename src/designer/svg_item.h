// Clipart in a design: a picture read from an SVG file and restyled by rewriting the SVG's XML
// (fill, stroke, dashes, flips), drawn into a size of its own and hit only where it is drawn.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QByteArray>
#include <QGraphicsItem>
#include <QPainterPath>
#include <QSizeF>

#include <memory>
#include <optional>

class QSvgRenderer;

// One restyle of every drawing element of an SVG; what is not given stays.
struct SvgStyleChange {
    std::optional<QString> fill;
    std::optional<QString> stroke;
    std::optional<double> stroke_width;  // 0 or less: no stroke width (and "none" with a stroke)
    // With the dashes, their offset is written too (0 removes it). Empty: no dashes; lists such as
    // "8,4" are scaled by `dash_scale`; any other value is written as it is.
    std::optional<QString> dash_array;
    double dash_scale = 1.0;
    double dash_offset = 0.0;
};

// The SVG with the change written into its path, rect, circle, ellipse, line, polyline, polygon
// and g elements, attributes and style declarations alike; the text unchanged when it is not
// well-formed XML in UTF-8.
QByteArray rewrite_svg_style(const QByteArray& svg, const SvgStyleChange& change);

// The dash list of an outline style in SVG units before scaling; empty for a solid line.
QString svg_dash_array(Qt::PenStyle style);

// The root's viewBox (min-x, min-y, width, height); none without one. Numbers that cannot be
// read give 0, 0, 100, 100.
std::optional<QRectF> svg_view_box(const QByteArray& svg);

// The SVG mirrored inside its viewBox: horizontal before vertical, ahead of any transform the
// root already has. Unchanged without a viewBox.
QByteArray flipped_svg(const QByteArray& svg, bool flip_h, bool flip_v);

// The size a picture is placed at: its viewBox scaled to fit 80 by 80 (the scale kept within
// 0.1..2.0), or 80 by 80 without a usable viewBox.
QSizeF svg_default_size(const QByteArray& svg);

inline const QString DEFAULT_GLYPH_FILL = QStringLiteral("#339b3e");

class SvgItem : public QGraphicsItem, public BaseItem {
public:
    // The picture of `svg_file` (none when the path is empty or missing), filled with
    // `default_fill` unless that is none, then flipped. A default fill that is not "#rrggbb" is
    // replaced by the glyph green.
    explicit SvgItem(const QString& svg_file = {}, const std::optional<QString>& default_fill = DEFAULT_GLYPH_FILL,
                     bool flip_h = false, bool flip_v = false, QGraphicsItem* parent = nullptr);
    ~SvgItem() override;

    QString svg_file;
    QSizeF default_size{80, 80};
    bool flip_h = false;
    bool flip_v = false;
    double dash_scale = 1.0;
    double dash_offset = 0.0;

    int type() const override { return SVG_ITEM_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("SvgItem"); }
    bool holds_transform() const override { return true; }

    const QByteArray& current_svg() const { return current_; }
    const QByteArray& initial_svg() const { return initial_; }
    bool renders() const;
    // Whether the picture keeps its own colours (made without a fill, or from a file that did not
    // render); the first fill given ends that.
    bool own_colors() const { return own_colors_; }

    // The fill's colour goes into the picture, its alpha becomes the item's opacity.
    void set_fill_color(const QColor& color) override;
    void set_glyph_fill(const QString& color, double opacity);
    void set_dash_scale(double scale);    // 0.03..5.0
    void set_dash_offset(double offset);  // 0..20
    // Outline colour, width and style are written into the picture by what changed since the
    // last time (see update_paint), so BaseItem's setters restyle it.
    void update_paint() override;

    // Shows a rewritten picture; when it no longer renders but the shown one did, the initial
    // picture comes back instead.
    void show_rewritten_svg(const QByteArray& svg);
    // Rebuilds the hit shape from the drawn pixels.
    void update_geometry();
    void bake_local_transform() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

protected:
    // Takes the size of the default size's rectangle mapped by the transform.
    void _transform_geometry(const QTransform& trans) override;

private:
    // The outline as last written into the picture.
    struct WrittenOutline {
        QColor color;
        double width = 0.0;
        Qt::PenStyle style = Qt::SolidLine;
    };

    void _take_picture(const QByteArray& svg);
    bool _load_renderer(const QByteArray& svg);
    void _restyle(SvgStyleChange change);
    void _note_outline_written();

    QByteArray initial_;
    QByteArray current_;
    std::unique_ptr<QSvgRenderer> renderer_;
    QPainterPath hit_shape_;
    bool own_colors_ = false;
    WrittenOutline written_outline_;
};
