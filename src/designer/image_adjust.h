// Non-destructive picture adjustments of the designer's image items: hue, saturation,
// brightness, contrast, a colour tint and opacity, computed from the untouched source, and the
// small proxy that keeps slider drags fast.
#pragma once

#include <QColor>
#include <QImage>

#include <optional>

struct ImageAdjustments {
    int image_hue = 0;         // degrees, -180..180
    int image_saturation = 0;  // percent, -100..100
    int image_brightness = 0;  // -100..100
    int image_contrast = 0;    // -100..100
    int image_opacity = 100;   // percent, 0..100
    QColor image_colorize_color{0xff, 0x88, 0x00};
    int image_colorize_strength = 0;  // percent, 0..100

    bool operator==(const ImageAdjustments&) const = default;
    // Whether anything but the tint colour differs from its default.
    bool differs_from_default() const;
    // Whether the pixels change at all; opacity alone is the item's, not the pixels'.
    bool changes_pixels() const;
};

// A change of some adjustments; what is not given stays as it was.
struct ImageAdjustmentChange {
    std::optional<int> image_hue;
    std::optional<int> image_saturation;
    std::optional<int> image_brightness;
    std::optional<int> image_contrast;
    std::optional<int> image_opacity;
    std::optional<QColor> image_colorize_color;
    std::optional<int> image_colorize_strength;

    // `base` with the given values, each clamped to its range.
    ImageAdjustments applied_to(ImageAdjustments base) const;
};

// The largest side of the proxy a slider drag works on.
inline constexpr int IMAGE_PROXY_SIDE = 220;

// The source itself when its larger side is at most `largest_side`, else a smooth reduction to
// it, each side at least one pixel.
QImage image_proxy(const QImage& source, int largest_side = IMAGE_PROXY_SIDE);

// The source with the pixel adjustments applied, as 32-bit ARGB; fully transparent pixels stay as
// they are. Safe on any thread.
QImage adjusted_image(const QImage& source, const ImageAdjustments& adjustments);
// The same pixels in the form the screen draws without converting them again: premultiplied, or
// RGB32 when every pixel is opaque, so that a pixmap takes the image as it is. Made from the
// source also without adjustments. Safe on any thread.
QImage adjusted_screen_image(const QImage& source, const ImageAdjustments& adjustments);
