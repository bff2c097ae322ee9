/*
 * Keeps a picture as SVG text and changes its look by rewriting that text and rendering the
 * result. The rewriting functions go through edited_svg, which copies the XML token by token and
 * lets a callback change each element's attributes. In the item, a setter describes a change,
 * _restyle adds the dashes, and show_rewritten_svg either accepts the new text or goes back to the
 * initial one. The current text, the renderer and the hit shape belong together, so a new picture
 * or size is followed by update_geometry. Records store the restyled text itself, so loading it
 * does not have to repeat the earlier changes.
 */
#include "designer/svg_item.h"

#include "designer/designer_log.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The keys of an SVG item's record beside the common ones.
struct SvgRecord {
    QString svg_file;
    // Unset when the record holds no picture text; load then turns to svg_file.
    std::optional<QString> current_svg_bytes;
    QSizeF default_size{80, 80};
    bool flip_h = false;
    bool flip_v = false;
    double dash_scale = 1.0;
    double dash_offset = 0.0;
    double opacity = 1.0;
    // The picture shows its own colours: no fill is written into it, and the item's opacity is
    // its own rather than the fill's alpha (which is 0 for such a picture).
    bool own_colors = false;

    static SvgRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

// An element's attributes by their names as written ("xlink:href", "xmlns:svg"), in order.
using Attributes = QList<std::pair<QString, QString>>;

// Replaces the value in place, so an attribute that is already there keeps its position; a new one
// goes to the end.
void set_attribute(Attributes& attributes, const QString& name, const QString& value)
{
    for (auto& [key, held] : attributes)
        if (key == name) {
            held = value;
            return;
        }
    attributes.append({name, value});
}

void remove_attribute(Attributes& attributes, const QString& name)
{
    attributes.removeIf([&](const auto& attribute) { return attribute.first == name; });
}

std::optional<QString> attribute(const Attributes& attributes, const QString& name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return std::nullopt;
}

// Called with each start element's name without prefix and its attributes, to change them; the
// root element comes first.
using ElementEdit = std::function<void(bool is_root, QStringView local_name, Attributes& attributes)>;

// The SVG written out again token by token with `edit` applied; none when it is not well-formed
// XML in UTF-8. Names are kept as written, prefixes and all, so namespaces survive untouched.
std::optional<QByteArray> edited_svg(const QByteArray& svg, const ElementEdit& edit)
{
    // The conversion runs when its result is assigned to the string, so hasError() can be asked
    // only after that line.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(svg);
    if (decoder.hasError())
        return std::nullopt;
    QXmlStreamReader reader(text);
    // With namespace processing off, xmlns declarations arrive as ordinary attributes and are
    // written back like the others, and an undeclared prefix is not an error.
    reader.setNamespaceProcessing(false);
    QString out;
    QXmlStreamWriter writer(&out);
    bool seen_root = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Attributes attributes;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes.append({a.qualifiedName().toString(), a.value().toString()});
            const QString name = reader.qualifiedName().toString();
            // Without a prefix lastIndexOf gives -1, so mid(0) is the whole name; for "svg:path"
            // it gives 3 and mid(4) is "path". The view points into `name`, which must outlive the
            // call.
            edit(!seen_root, QStringView(name).mid(name.lastIndexOf(u':') + 1), attributes);
            seen_root = true;
            writer.writeStartElement(name);
            for (const auto& [key, value] : std::as_const(attributes))
                writer.writeAttribute(key, value);
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // CDATA sections are written back as such; other text is escaped again, because the
            // reader delivers it unescaped.
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    // atEnd() also turns true on an error, so malformed or truncated XML leaves the loop quietly
    // and is noticed only here; the half-written output is dropped.
    if (reader.hasError())
        return std::nullopt;
    // The reader's StartDocument token falls into the default branch above, so the source's
    // declaration is not copied. The new one names UTF-8 because that is what toUtf8() returns.
    if (!out.startsWith(QLatin1String("<?xml")))
        out.prepend(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n"));
    return out.toUtf8();
}

// The comparison is case-sensitive and takes names without prefix. Elements outside the list, such
// as text, are not changed themselves but can inherit a fill or stroke from a g around them.
bool is_drawing_element(QStringView name)
{
    static const QStringList NAMES{QStringLiteral("path"),    QStringLiteral("rect"), QStringLiteral("circle"),
                                   QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
                                   QStringLiteral("polygon"), QStringLiteral("g")};
    return NAMES.contains(name);
}

// "8,4" scaled: each number times the scale with two decimals; any other value as it is.
QString scaled_dashes(const QString& dashes, double scale)
{
    // The comma is what marks a list: "8,4" at scale 0.5 becomes "4.00,2.00", while "none" or a
    // single number passes through.
    if (!dashes.contains(u','))
        return dashes;
    QStringList scaled;
    for (const QString& part : dashes.split(u',')) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        if (!ok)
            return dashes;
        scaled.append(QString::number(value * scale, 'f', 2));
    }
    return scaled.join(u',');
}

// Applies the change to one element's properties, whether attributes or style declarations.
void apply_change(Attributes& properties, const SvgStyleChange& change)
{
    if (change.fill)
        set_attribute(properties, QStringLiteral("fill"), *change.fill);
    if (change.stroke) {
        // A stroke without a stroke-width is drawn 1 wide by SVG's default, so removing the width
        // is not enough to hide it; the stroke itself has to become "none".
        const bool no_stroke = change.stroke_width && *change.stroke_width <= 0.0;
        set_attribute(properties, QStringLiteral("stroke"), no_stroke ? QStringLiteral("none") : *change.stroke);
    }
    if (change.stroke_width) {
        if (*change.stroke_width > 0.0)
            set_attribute(properties, QStringLiteral("stroke-width"), QString::number(*change.stroke_width));
        else
            remove_attribute(properties, QStringLiteral("stroke-width"));
    }
    // An unset list leaves dashes and offset alone, whereas a set but empty one removes the
    // dashes. The offset is written or removed in both of the set cases.
    if (change.dash_array) {
        if (change.dash_array->isEmpty())
            remove_attribute(properties, QStringLiteral("stroke-dasharray"));
        else
            set_attribute(properties, QStringLiteral("stroke-dasharray"),
                          scaled_dashes(*change.dash_array, change.dash_scale));
        if (change.dash_offset != 0.0)
            set_attribute(properties, QStringLiteral("stroke-dashoffset"), QString::number(change.dash_offset));
        else
            remove_attribute(properties, QStringLiteral("stroke-dashoffset"));
    }
}

// Names are lowercased so that set_attribute and remove_attribute find them. The cut is at the
// first colon, so later colons stay in the value; pieces without a colon, such as the empty one
// after a final semicolon, are dropped.
Attributes style_declarations(const QString& style)
{
    Attributes declarations;
    for (const QString& declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        declarations.append({declaration.left(colon).trimmed().toLower(), declaration.mid(colon + 1).trimmed()});
    }
    return declarations;
}

QString style_text(const Attributes& declarations)
{
    QStringList parts;
    for (const auto& [name, value] : declarations)
        parts.append(name + u':' + value);
    return parts.join(QStringLiteral("; "));
}

void restyle_element(Attributes& attributes, const SvgStyleChange& change)
{
    // A style declaration overrides the attribute of the same name, so both places have to change;
    // otherwise an old fill in `style` would hide the new one.
    apply_change(attributes, change);
    const std::optional<QString> style = attribute(attributes, QStringLiteral("style"));
    if (!style)
        return;
    Attributes declarations = style_declarations(*style);
    // A style with content gets the change even for properties it did not have: "opacity:0.5" with
    // fill "#ff0000" becomes "opacity:0.5; fill:#ff0000". A blank style gets nothing and is
    // removed below.
    if (!style->trimmed().isEmpty())
        apply_change(declarations, change);
    if (declarations.isEmpty())
        remove_attribute(attributes, QStringLiteral("style"));
    else
        set_attribute(attributes, QStringLiteral("style"), style_text(declarations));
}

std::optional<QRectF> view_box_of(const Attributes& attributes)
{
    const std::optional<QString> text = attribute(attributes, QStringLiteral("viewBox"));
    if (!text)
        return std::nullopt;
    static const QRegularExpression SEPARATORS(QStringLiteral("[\\s,]+"));
    const QStringList parts = text->trimmed().split(SEPARATORS, Qt::SkipEmptyParts);
    std::array<double, 4> numbers{};
    bool readable = parts.size() == 4;
    for (qsizetype i = 0; readable && i < 4; ++i)
        numbers[size_t(i)] = parts[i].toDouble(&readable);
    if (!readable)
        return QRectF(0, 0, 100, 100);
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// The bytes of a file; empty when it cannot be read.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The renderer is built only for this answer and thrown away; _load_renderer parses the bytes
// again when they are to be shown.
bool svg_renders(const QByteArray& svg) { return !svg.isEmpty() && QSvgRenderer(svg).isValid(); }

// The square a new picture is fitted into, and the side assumed where a viewBox or a stored size
// gives none.
constexpr double DEFAULT_SIDE = 80.0;
// The frame around the drawing that the item repaints, as a share of its larger side.
constexpr double BOUNDS_MARGIN = 0.08;
// Outline widths are in scene units; the pictures' own units are about fifteen times smaller.
constexpr double STROKE_UNITS_PER_WIDTH = 15.0;

}  // namespace

QByteArray rewrite_svg_style(const QByteArray& svg, const SvgStyleChange& change)
{
    // The root svg element is not a drawing element, so its own attributes stay as they are.
    const std::optional<QByteArray> edited = edited_svg(svg, [&](bool, QStringView name, Attributes& attributes) {
        if (is_drawing_element(name))
            restyle_element(attributes, change);
    });
    return edited.value_or(svg);
}

// Dash and gap lengths in turn. Each non-empty list here has a comma, which scaled_dashes needs in
// order to scale it; styles not listed give an empty string, which removes the dashes.
QString svg_dash_array(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine:
        return QStringLiteral("8,4");
    case Qt::DotLine:
        return QStringLiteral("2,4");
    case Qt::DashDotLine:
        return QStringLiteral("8,4,2,4");
    case Qt::DashDotDotLine:
        return QStringLiteral("8,4,2,4,2,4");
    case Qt::CustomDashLine:
        return QStringLiteral("5,3,2,3");
    default:
        return {};
    }
}

std::optional<QRectF> svg_view_box(const QByteArray& svg)
{
    std::optional<QRectF> box;
    // Only the callback's side effect is wanted and the rewritten text is discarded. The box is
    // taken at the root element, so it is still returned when the XML breaks further on.
    edited_svg(svg, [&](bool is_root, QStringView, Attributes& attributes) {
        if (is_root)
            box = view_box_of(attributes);
    });
    return box;
}

QByteArray flipped_svg(const QByteArray& svg, bool flip_h, bool flip_v)
{
    if (!flip_h && !flip_v)
        return svg;
    const std::optional<QByteArray> edited = edited_svg(svg, [&](bool is_root, QStringView, Attributes& attributes) {
        const std::optional<QRectF> box = is_root ? view_box_of(attributes) : std::nullopt;
        if (!box)
            return;
        QStringList steps;
        // Negating x mirrors around 0 and the shift brings the picture back into its box. For a
        // viewBox "10 0 100 50" the shift is 2 * 10 + 100 = 120, so the left edge 10 lands on 110
        // and the right edge 110 on 10.
        if (flip_h)
            steps << QStringLiteral("translate(%1,0) scale(-1,1)").arg(2 * box->x() + box->width());
        if (flip_v)
            steps << QStringLiteral("translate(0,%1) scale(1,-1)").arg(2 * box->y() + box->height());
        // The rightmost step of a transform list reaches the points first, so the root's own
        // transform still acts in its old coordinates and the mirroring follows it.
        if (const std::optional<QString> existing = attribute(attributes, QStringLiteral("transform")))
            steps << *existing;
        set_attribute(attributes, QStringLiteral("transform"), steps.join(u' '));
    });
    return edited.value_or(svg);
}

QSizeF svg_default_size(const QByteArray& svg)
{
    const std::optional<QRectF> box = svg_view_box(svg);
    // Zero sides must be caught before the divisions below.
    if (!box || box->width() <= 0.0 || box->height() <= 0.0)
        return {DEFAULT_SIDE, DEFAULT_SIDE};
    // The smaller ratio keeps the proportions. 400 by 200 is scaled by 0.2 to 80 by 40; 24 by 24
    // would need 3.33 but is held at 2.0 and becomes 48 by 48; 1600 by 800 is held at 0.1 and
    // becomes 160 by 80, wider than the square.
    const double scale = std::clamp(std::min(DEFAULT_SIDE / box->width(), DEFAULT_SIDE / box->height()), 0.1, 2.0);
    return box->size() * scale;
}

SvgRecord SvgRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& extra = record.extra;
    SvgRecord read;
    read.svg_file = json_string(extra, "svg_file");
    read.current_svg_bytes = json_optional_string(extra, "current_svg_bytes");
    const ordered_json& size = json_object(extra, "default_size");
    read.default_size = QSizeF(json_double(size, "w", DEFAULT_SIDE), json_double(size, "h", DEFAULT_SIDE));
    read.flip_h = json_truthy(extra, "flip_h");
    read.flip_v = json_truthy(extra, "flip_v");
    read.dash_scale = json_double(extra, "dash_scale", 1.0);
    read.dash_offset = json_double(extra, "dash_offset", 0.0);
    read.opacity = json_double(extra, "opacity", 1.0);
    read.own_colors = json_truthy(extra, "own_colors");
    return read;
}

void SvgRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& extra = record.extra;
    extra["svg_file"] = svg_file;
    if (current_svg_bytes)
        extra["current_svg_bytes"] = *current_svg_bytes;
    extra["default_size"] = {{"w", default_size.width()}, {"h", default_size.height()}};
    extra["flip_h"] = flip_h;
    extra["flip_v"] = flip_v;
    extra["dash_scale"] = dash_scale;
    extra["dash_offset"] = dash_offset;
    extra["opacity"] = opacity;
    // The key is written only for pictures with their own colours; its absence stands for false.
    if (own_colors)
        extra["own_colors"] = true;
}

SvgItem::SvgItem(const QString& svg_file, const std::optional<QString>& default_fill, bool flip_h, bool flip_v,
                 QGraphicsItem* parent)
    : QGraphicsItem(parent), svg_file(svg_file), flip_h(flip_h), flip_v(flip_v)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    // Repaints of a crowded page blit the drawing instead of rendering its XML again.
    setCacheMode(DeviceCoordinateCache);
    setZValue(1);
    // The outline fields are set directly, so no restyle runs before there is a picture. Noting
    // them as written gives update_paint the state it compares later changes with.
    outline_color = Qt::black;
    outline_width = 0.0;
    outline_style = Qt::SolidLine;
    _note_outline_written();

    // Exactly six hex digits pass; "#fff" and "red" are replaced by the default fill.
    static const QRegularExpression HEX_COLOR(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    std::optional<QString> fill = default_fill;
    if (fill && !HEX_COLOR.match(*fill).hasMatch())
        fill = DEFAULT_GLYPH_FILL;
    const QByteArray bytes = file_bytes(svg_file);
    initial_ = bytes;
    // Without a fill, or when the file does not render, the bytes are taken untouched and the fill
    // colour becomes fully transparent.
    if (!fill || !svg_renders(bytes)) {
        own_colors_ = true;
        fill_color = QColor(0, 0, 0, 0);
        _take_picture(bytes);
    } else {
        fill_color = QColor(*fill);
        // The unfilled picture is loaded first, so show_rewritten_svg finds a rendering one and
        // can return to it should the filled text fail to render.
        current_ = bytes;
        _load_renderer(bytes);
        SvgStyleChange change;
        change.fill = *fill;
        // Called directly rather than through _restyle, which would also write dashes; here only
        // the fill changes.
        show_rewritten_svg(rewrite_svg_style(bytes, change));
    }
    // Flipping comes after filling and works on the filled text. initial_ keeps the file's bytes,
    // neither filled nor flipped.
    if (flip_h || flip_v)
        _take_picture(flipped_svg(current_, flip_h, flip_v));
    // boundingRect() is computed from default_size, so the scene must be told before the size
    // changes. This holds wherever default_size is set on an item that may be in a scene.
    prepareGeometryChange();
    default_size = svg_default_size(current_);
    update_geometry();
}

// Defined here, where QSvgRenderer is a complete type, because the unique_ptr to it needs that for
// deletion.
SvgItem::~SvgItem() = default;

bool SvgItem::renders() const { return renderer_ && renderer_->isValid(); }

void SvgItem::set_fill_color(const QColor& color) { set_glyph_fill(color.name(QColor::HexRgb), color.alphaF()); }

void SvgItem::set_glyph_fill(const QString& color, double opacity)
{
    QColor fill(color);
    // The alpha is applied to the item as a whole, so it fades the outline along with the fill.
    // The SVG receives the colour text exactly as passed.
    fill.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    fill_color = fill;
    own_colors_ = false;
    setOpacity(fill.alphaF());
    SvgStyleChange change;
    change.fill = color;
    _restyle(change);
}

void SvgItem::set_dash_scale(double scale)
{
    dash_scale = std::clamp(scale, 0.03, 5.0);
    // Without an outline the value is only stored; _restyle reads it when an outline is written
    // later. The empty change is enough here, since _restyle fills in the dashes itself.
    if (outline_width > 0.0)
        _restyle({});
}

void SvgItem::set_dash_offset(double offset)
{
    dash_offset = std::clamp(offset, 0.0, 20.0);
    if (outline_width > 0.0)
        _restyle({});
}

// BaseItem's outline setters end here: what changed since the last write decides what is
// written. A new width writes the whole stroke (none at 0), a new colour only the stroke colour
// and only while there is a stroke, a new style the dashes.
void SvgItem::update_paint()
{
    // The old state has to be copied before it is overwritten by the next call. The new one is
    // noted even when there is no picture to write it into.
    const WrittenOutline was = written_outline_;
    _note_outline_written();
    if (current_.isEmpty())
        return;
    SvgStyleChange change;
    // Width is tested first because its branch writes the colour too. The width is converted to
    // picture units: 3 becomes 3 / 15 = 0.2.
    if (outline_width != was.width) {
        change.stroke = outline_color.name(QColor::HexRgb);
        change.stroke_width = outline_width / STROKE_UNITS_PER_WIDTH;
    } else if (outline_color != was.color && outline_width > 0.0) {
        // Reached with an unchanged width. A new colour at width 0 fails this test and, unless the
        // style changed as well, ends in the return below.
        change.stroke = outline_color.name(QColor::HexRgb);
    } else if (outline_style == was.style) {
        return;
    }
    _restyle(change);
}

void SvgItem::_note_outline_written() { written_outline_ = {outline_color, outline_width, outline_style}; }

// Adds the dashes to each change, so a new style needs no more than an empty change and a solid
// line clears old dashes. It starts from current_, so restyles build on one another.
void SvgItem::_restyle(SvgStyleChange change)
{
    change.dash_array = svg_dash_array(outline_style);
    change.dash_scale = dash_scale;
    change.dash_offset = dash_offset;
    show_rewritten_svg(rewrite_svg_style(current_, change));
}

void SvgItem::show_rewritten_svg(const QByteArray& svg)
{
    // Must be asked before _load_renderer, which replaces the renderer even when the new text is
    // invalid.
    const bool rendered = renders();
    if (_load_renderer(svg)) {
        current_ = svg;
    } else if (rendered) {
        qCWarning(lcDesigner) << "A restyle broke the drawing of" << svg_file << "; the first drawing is back";
        // Going back to initial_ gives up the restyles made since then, not just the last one.
        current_ = initial_;
        _load_renderer(initial_);
    } else {
        // Nothing rendered before either, so there is no better picture to return to and the
        // rewritten text is kept.
        current_ = svg;
    }
    update_geometry();
}

// Takes the bytes whether or not they render, without the fallback of show_rewritten_svg. Callers
// set the size and call update_geometry afterwards.
void SvgItem::_take_picture(const QByteArray& svg)
{
    current_ = svg;
    _load_renderer(svg);
}

bool SvgItem::_load_renderer(const QByteArray& svg)
{
    renderer_ = std::make_unique<QSvgRenderer>(svg);
    return renderer_->isValid();
}

// Only every second row is sampled, in runs of drawn pixels two rows high: exact enough for a
// click and far cheaper than a path around each pixel.
void SvgItem::update_geometry()
{
    QPainterPath hit;
    // Rounded up so that a partly covered last row or column is included: a height of 53.3 gives
    // 54 rows.
    const QSize pixels(int(std::ceil(default_size.width())), int(std::ceil(default_size.height())));
    if (renders() && !pixels.isEmpty()) {
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        // The same target rectangle as in paint(), so one image pixel is one unit of item
        // coordinates and the runs need no scaling.
        renderer_->render(&painter, QRectF(QPointF(), default_size));
        // Drawing has to be finished before the rows are read.
        painter.end();
        for (int y = 0; y < pixels.height(); y += 2) {
            const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < pixels.width();) {
                if (qAlpha(row[x]) == 0) {
                    ++x;
                    continue;
                }
                // A run goes from its first pixel with any alpha to the next fully transparent
                // one. Pixels 10 to 14 drawn in row 4 give a rectangle at (10, 4), 5 wide and 2
                // high, which also covers the skipped row 5.
                const int start = x;
                while (x < pixels.width() && qAlpha(row[x]) != 0)
                    ++x;
                hit.addRect(start, y, x - start, 2);
            }
        }
    }
    // Stays empty when nothing renders, so such an item has no area to click.
    hit_shape_ = hit;
    // Also discards the cached pixmap of the device coordinate cache, which would otherwise go on
    // showing the old drawing.
    update();
}

QRectF SvgItem::boundingRect() const
{
    // Half of the share goes on each side: 80 by 40 gives 0.08 * 80 / 2 = 3.2 all round, so 86.4
    // by 46.4.
    const double margin = BOUNDS_MARGIN * std::max(default_size.width(), default_size.height()) / 2.0;
    return QRectF(QPointF(), default_size).adjusted(-margin, -margin, margin, margin);
}

QPainterPath SvgItem::shape() const { return hit_shape_; }

// Drawn without Qt's selection outline: the selection handles show the selection.
void SvgItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (renders())
        renderer_->render(painter, QRectF(QPointF(), default_size));
}

void SvgItem::_transform_geometry(const QTransform& trans)
{
    prepareGeometryChange();
    // Only the size of the mapped rectangle is kept: scaling by 2 and 0.5 turns 80 by 40 into 160
    // by 20.
    default_size = trans.mapRect(QRectF(QPointF(), default_size)).size();
    update_geometry();
}

void SvgItem::bake_local_transform()
{
    const QTransform own = transform();
    if (own.isIdentity())
        return;
    // Where the transform puts the item's origin. It moves into pos(), while the rest of the
    // matrix goes into the size; the transform is then reset so that neither counts twice.
    // Connectors are updated last, once position and size are final.
    const QPointF translation = own.map(QPointF(0, 0));
    _transform_geometry(QTransform(own.m11(), own.m12(), own.m21(), own.m22(), 0, 0));
    setPos(pos() + translation);
    resetTransform();
    update_connectors();
}

std::unique_ptr<BaseItem> SvgItem::clone() const
{
    // Made without file or fill, so the constructor reads nothing from disk and writes no style;
    // the picture comes from this item's current text.
    auto copy = std::make_unique<SvgItem>(QString(), std::nullopt);
    copy->svg_file = svg_file;
    // The copy's fallback is the look at the time of copying, not the file's original picture.
    copy->initial_ = current_;
    copy->_take_picture(current_);
    copy->own_colors_ = own_colors_;
    // The copied text already contains this outline, so the copy must count it as written.
    copy->written_outline_ = written_outline_;
    _copy_common_to(*copy);
    copy->setOpacity(opacity());
    copy->default_size = default_size;
    copy->flip_h = flip_h;
    copy->flip_v = flip_v;
    copy->dash_scale = dash_scale;
    copy->dash_offset = dash_offset;
    // Comes last because the hit shape is rendered at default_size, which the constructor had set
    // for an empty picture.
    copy->update_geometry();
    return copy;
}

void SvgItem::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    SvgRecord written;
    written.svg_file = svg_file;
    // The text as restyled and flipped. The flip flags are saved beside it, and load sets them
    // without mirroring the text again.
    written.current_svg_bytes = QString::fromUtf8(current_);
    written.default_size = default_size;
    written.flip_h = flip_h;
    written.flip_v = flip_v;
    written.dash_scale = dash_scale;
    written.dash_offset = dash_offset;
    written.opacity = opacity();
    written.own_colors = own_colors_;
    written.write_to(record);
}

void SvgItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    const SvgRecord read = SvgRecord::from_record(record);
    BaseItem::load(record, apply_pos, apply_transform);
    svg_file = read.svg_file;
    prepareGeometryChange();
    default_size = read.default_size;
    flip_h = read.flip_h;
    flip_v = read.flip_v;
    dash_scale = read.dash_scale;
    dash_offset = read.dash_offset;
    QByteArray picture = read.current_svg_bytes ? read.current_svg_bytes->toUtf8() : QByteArray();
    // The stored text is preferred and the file is read only when that text is absent or does not
    // render. When the file is missing too, the picture held so far stays.
    if (!svg_renders(picture)) {
        if (!QFileInfo::exists(svg_file)) {
            qCWarning(lcDesigner) << "SVG file missing" << svg_file;
            return;
        }
        picture = file_bytes(svg_file);
    }
    initial_ = picture;
    _take_picture(picture);
    own_colors_ = read.own_colors;
    // A picture with its own colours takes the stored opacity. Otherwise the fill is written into
    // the text again and its alpha sets the opacity, so the stored value is not used.
    if (own_colors_)
        setOpacity(read.opacity);
    else
        set_glyph_fill(fill_color.name(QColor::HexRgb), fill_color.alphaF());
    update_geometry();
}
