// A picture placed in a design. The source stays untouched: hue, saturation, brightness,
// contrast, tint and opacity are applied to a copy, on a small proxy while a slider is dragged and
// at full size off the GUI thread after; a large source is made ready for the screen there too,
// and kept for the resets. The source's PNG text is made once and reused by every
// save, so the project container stores one asset per picture and never encodes it again.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/image_adjust.h"

#include <QFuture>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <memory>

template <typename T>
class QFutureWatcher;

class PixmapItem : public QGraphicsPixmapItem, public BaseItem {
public:
    explicit PixmapItem(const QImage& image = {}, QGraphicsItem* parent = nullptr);
    ~PixmapItem() override;

    // An item for the picture in `path`; a PNG file's own bytes become the saved text as they are.
    // An empty item when the file is no picture.
    static std::unique_ptr<PixmapItem> from_file(const QString& path);

    QString pixmap_path;  // the file the picture came from, if any
    QSize orig_size;      // the picture's size as first created

    int type() const override { return PIXMAP_ITEM_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("PixmapItem"); }
    bool holds_transform() const override { return true; }

    // The unadjusted source; setting it forgets the saved text.
    const QImage& original_pixmap() const { return original_; }
    void set_original_pixmap(const QImage& image);

    const ImageAdjustments& image_adjustments() const { return adjustments_; }
    // Clamps the given values to their ranges and shows the result.
    void set_image_adjustments(const ImageAdjustmentChange& change);
    // Everything but the tint colour back to its default.
    void reset_image_adjustments();
    bool has_image_adjustments() const { return adjustments_.differs_from_default(); }

    // Bracket a slider drag: in between, adjustments are computed on a proxy of at most 220 pixels.
    void begin_image_proxy();
    void end_image_proxy();
    bool image_proxy_active() const { return proxy_active_; }
    // The picture the adjustments are computed on while the proxy is in use.
    const QImage& proxy_image() const { return proxy_; }

    // Waits for a full-size adjustment still being computed and shows it: for whoever needs the
    // final pixels now (a published page, a test).
    void finish_rendering();
    bool rendering() const;

    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    // Throws InvalidItemRecord for a record without `orig_size`.
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

    // The Base64 PNG text of the source, made once; none when it cannot be encoded.
    std::optional<QString> png_text() const;

protected:
    void _transform_geometry(const QTransform&) override {}
    // Scales the source itself, so that the picture keeps its detail at the new size.
    void _scale_content(double sx, double sy) override;

private:
    void _apply_image_adjustments();
    void _show(QImage image);
    void _show_preview();
    void _start_full_render();
    // Takes a new source, keeping the saved text as it is; `shown` is its screen form when known.
    void _set_source(const QImage& image, const QPixmap& shown = {});

    QImage original_;
    QPixmap original_shown_;  // the unadjusted picture's screen form, once made for the source
    ImageAdjustments adjustments_;
    bool proxy_active_ = false;
    QImage proxy_;
    // The saved text: given (a PNG file, a loaded record) or being encoded on the pool for the
    // next save to take.
    std::optional<QString> png_text_;
    QFuture<std::optional<QString>> png_job_;
    // The full-size render in flight; a newer request replaces it and its result is dropped.
    std::unique_ptr<QFutureWatcher<QImage>> full_render_;
};
