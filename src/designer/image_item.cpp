#include "designer/image_item.h"

#include "designer/designer_log.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPixmap>
#include <QtConcurrentRun>

#include <cmath>

namespace {

// The keys of an image's record beside the common ones.
struct PixmapRecord {
    std::optional<QString> pixmap_b64;  // Base64 PNG of the unadjusted source
    std::optional<QSize> orig_size;     // required to load
    std::optional<QString> pixmap_path;
    ImageAdjustments adjustments;

    static PixmapRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

// Pictures up to this many pixels are adjusted at once: quicker than a trip to the pool.
constexpr qint64 IMMEDIATE_RENDER_PIXELS = 512 * 512;

std::optional<QString> encoded_png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return QString::fromLatin1(bytes.toBase64());
}

// The picture a Base64 text holds when it is a PNG; a null image otherwise.
QImage decoded_png(const QString& text) { return QImage::fromData(QByteArray::fromBase64(text.toLatin1()), "PNG"); }

std::optional<int> optional_whole(const ordered_json& extra, std::string_view key)
{
    const std::optional<qint64> value = json_optional_int(extra, key);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

std::optional<QSize> size_from(const ordered_json& value)
{
    const ordered_json* w = json_find(value, "w");
    const ordered_json* h = json_find(value, "h");
    if (!w || !h || !w->is_number() || !h->is_number())
        return std::nullopt;
    return QSize(int(std::lround(w->get<double>())), int(std::lround(h->get<double>())));
}

}  // namespace

PixmapRecord PixmapRecord::from_record(const DesignerItemRecord& record)
{
    const ordered_json& extra = record.extra;
    PixmapRecord read;
    read.pixmap_b64 = json_optional_string(extra, "pixmap_b64");
    if (const ordered_json* size = json_find(extra, "orig_size"))
        read.orig_size = size_from(*size);
    read.pixmap_path = json_optional_string(extra, "pixmap_path");
    const ImageAdjustmentChange change{
        optional_whole(extra, "image_hue"),
        optional_whole(extra, "image_saturation"),
        optional_whole(extra, "image_brightness"),
        optional_whole(extra, "image_contrast"),
        optional_whole(extra, "image_opacity"),
        json_find(extra, "image_colorize_color") ? color_from_record(extra["image_colorize_color"]) : std::nullopt,
        optional_whole(extra, "image_colorize_strength"),
    };
    read.adjustments = change.applied_to({});
    return read;
}

void PixmapRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json& extra = record.extra;
    if (pixmap_b64)
        extra["pixmap_b64"] = *pixmap_b64;
    if (orig_size)
        extra["orig_size"] = {{"w", orig_size->width()}, {"h", orig_size->height()}};
    if (pixmap_path)
        extra["pixmap_path"] = *pixmap_path;
    extra["image_hue"] = adjustments.image_hue;
    extra["image_saturation"] = adjustments.image_saturation;
    extra["image_brightness"] = adjustments.image_brightness;
    extra["image_contrast"] = adjustments.image_contrast;
    extra["image_opacity"] = adjustments.image_opacity;
    extra["image_colorize_color"] = color_to_record(adjustments.image_colorize_color);
    extra["image_colorize_strength"] = adjustments.image_colorize_strength;
}

PixmapItem::PixmapItem(const QImage& image, QGraphicsItem* parent) : QGraphicsPixmapItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setTransformationMode(Qt::SmoothTransformation);
    orig_size = image.size();
    if (!image.isNull())
        set_original_pixmap(image);
}

PixmapItem::~PixmapItem() = default;

std::unique_ptr<PixmapItem> PixmapItem::from_file(const QString& path)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QImage image = QImage::fromData(bytes);
    auto item = std::make_unique<PixmapItem>();
    item->pixmap_path = path;
    item->orig_size = image.size();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!image.isNull() && QImageReader(&buffer).format() == "png") {
        item->png_text_ = QString::fromLatin1(bytes.toBase64());
        item->_set_source(image);
    } else if (!image.isNull()) {
        item->set_original_pixmap(image);
    }
    return item;
}

void PixmapItem::set_original_pixmap(const QImage& image)
{
    png_text_.reset();
    png_job_ =
        image.isNull() ? QFuture<std::optional<QString>>() : QtConcurrent::run([image] { return encoded_png(image); });
    _set_source(image);
}

void PixmapItem::_set_source(const QImage& image, const QPixmap& shown)
{
    original_ = image;
    original_shown_ = shown;
    proxy_ = proxy_active_ ? image_proxy(original_) : QImage();
    _apply_image_adjustments();
}

void PixmapItem::set_image_adjustments(const ImageAdjustmentChange& change)
{
    adjustments_ = change.applied_to(adjustments_);
    _apply_image_adjustments();
}

void PixmapItem::reset_image_adjustments()
{
    ImageAdjustments defaults;
    defaults.image_colorize_color = adjustments_.image_colorize_color;
    adjustments_ = defaults;
    _apply_image_adjustments();
}

void PixmapItem::begin_image_proxy()
{
    if (proxy_active_ || original_.isNull())
        return;
    proxy_active_ = true;
    proxy_ = image_proxy(original_);
    _apply_image_adjustments();
}

void PixmapItem::end_image_proxy()
{
    if (!proxy_active_)
        return;
    proxy_active_ = false;
    proxy_ = QImage();
    _apply_image_adjustments();
}

void PixmapItem::_apply_image_adjustments()
{
    if (original_.isNull())
        return;
    setOpacity(adjustments_.image_opacity / 100.0);
    full_render_.reset();
    if (!adjustments_.changes_pixels() && !original_shown_.isNull())
        setPixmap(original_shown_);
    else if (proxy_active_)
        _show(adjusted_screen_image(proxy_, adjustments_));
    else if (qint64(original_.width()) * original_.height() <= IMMEDIATE_RENDER_PIXELS)
        _show(adjusted_screen_image(original_, adjustments_));
    else
        _start_full_render();
}

// Until the full-size result lands, a picture that shows nothing of its size yet (a new source)
// shows its proxy adjusted, drawn at full size: whoever places, frames or fits it meanwhile sees
// its true bounds.
void PixmapItem::_show_preview()
{
    if (pixmap().deviceIndependentSize() != QSizeF(original_.size()))
        _show(adjusted_screen_image(proxy_.isNull() ? image_proxy(original_) : proxy_, adjustments_));
}

// A proxy's result is drawn at the source's size: its pixel ratio below 1 makes the painter
// scale it up smoothly, rather than a full-size copy being made on every slider step. The image
// comes in the screen's own format, so the pixmap takes its pixels as they are, without looking
// through them for transparency or converting them on this thread. The unadjusted picture is
// kept once made, so that a reset shows it again at once.
void PixmapItem::_show(QImage image)
{
    const int width = image.width();
    QPixmap shown = QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection);
    if (width != original_.width())
        shown.setDevicePixelRatio(double(width) / original_.width());
    else if (!adjustments_.changes_pixels())
        original_shown_ = shown;
    setPixmap(shown);
}

void PixmapItem::_start_full_render()
{
    _show_preview();
    full_render_ = std::make_unique<QFutureWatcher<QImage>>();
    QFutureWatcher<QImage>* watcher = full_render_.get();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher] {
        if (full_render_.get() != watcher)
            return;
        // Taken, not copied, so that the pixmap takes the pixels in place; the watcher is still
        // busy telling of its end, so it goes later.
        QImage image = watcher->future().takeResult();
        full_render_.release()->deleteLater();
        _show(std::move(image));
    });
    watcher->setFuture(QtConcurrent::run(
        [source = original_, adjustments = adjustments_] { return adjusted_screen_image(source, adjustments); }));
}

void PixmapItem::finish_rendering()
{
    if (!full_render_)
        return;
    full_render_->waitForFinished();
    QImage image = full_render_->future().takeResult();
    full_render_.reset();
    _show(std::move(image));
}

bool PixmapItem::rendering() const { return full_render_ != nullptr; }

std::optional<QString> PixmapItem::png_text() const
{
    if (png_text_ || !png_job_.isValid())
        return png_text_;
    return png_job_.result();
}

void PixmapItem::_scale_content(double sx, double sy)
{
    if (original_.isNull())
        return;
    const QSize size(int(std::lround(original_.width() * sx)), int(std::lround(original_.height() * sy)));
    if (size.isEmpty())
        return;
    set_original_pixmap(original_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::unique_ptr<BaseItem> PixmapItem::clone() const
{
    auto copy = std::make_unique<PixmapItem>();
    _copy_common_to(*copy);
    copy->pixmap_path = pixmap_path;
    copy->orig_size = orig_size;
    copy->adjustments_ = adjustments_;
    // The same picture: its text, made or being made, is shared rather than encoded again.
    copy->png_text_ = png_text_;
    copy->png_job_ = png_job_;
    copy->_set_source(original_, original_shown_);
    return copy;
}

void PixmapItem::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    PixmapRecord written;
    written.pixmap_b64 = png_text();
    if (!written.pixmap_b64 && !original_.isNull())
        qCWarning(lcDesigner) << "Image" << id << "could not be encoded as PNG; saved without its picture";
    written.orig_size = orig_size;
    if (!pixmap_path.isEmpty() && QFileInfo::exists(pixmap_path))
        written.pixmap_path = pixmap_path;
    written.adjustments = adjustments_;
    written.write_to(record);
}

void PixmapItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    const PixmapRecord read = PixmapRecord::from_record(record);
    if (!read.orig_size)
        throw InvalidItemRecord("An image record needs its original size");
    BaseItem::load(record, apply_pos, apply_transform);
    orig_size = *read.orig_size;
    pixmap_path = read.pixmap_path.value_or(QString());
    adjustments_ = read.adjustments;
    const QImage stored = read.pixmap_b64 ? decoded_png(*read.pixmap_b64) : QImage();
    if (!stored.isNull()) {
        png_text_ = read.pixmap_b64;
        png_job_ = {};
        _set_source(stored);
    } else if (!pixmap_path.isEmpty() && QFileInfo::exists(pixmap_path)) {
        set_original_pixmap(QImage(pixmap_path));
    } else {
        qCWarning(lcDesigner) << "Image" << id << "has neither a readable picture nor its file" << pixmap_path;
    }
}
