#include "designer/image_adjust.h"

#include <QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

int clamped(int value, int low, int high) { return std::clamp(value, low, high); }

int clamp_byte(int value) { return std::clamp(value, 0, 255); }

using ChannelTable = std::array<uchar, 256>;

// Brightness and contrast as one table over the channel values.
ChannelTable brightness_contrast_table(int brightness, int contrast)
{
    const int offset = int(brightness * 2.55);
    const double factor = contrast == 0 ? 1.0 : 259.0 * (contrast + 255) / (255.0 * (259 - contrast));
    ChannelTable table{};
    for (int i = 0; i < 256; ++i) {
        int value = i + offset;
        if (factor != 1.0)
            value = int(factor * (value - 128) + 128);
        table[size_t(i)] = uchar(clamp_byte(value));
    }
    return table;
}

// Shifts the hue and scales the saturation of one pixel in HSV (hue 0..359, an undefined hue
// counting as 0; saturation and value 0..255).
void shift_hue_saturation(int& r, int& g, int& b, int hue_shift, double saturation_factor)
{
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    const int delta = high - low;
    int hue = 0;
    if (delta > 0) {
        double h;
        if (high == r)
            h = 60.0 * (g - b) / delta;
        else if (high == g)
            h = 60.0 * (b - r) / delta + 120.0;
        else
            h = 60.0 * (r - g) / delta + 240.0;
        hue = int(h + 0.5) % 360;  // h lies in -60..360
        if (hue < 0)
            hue += 360;
    }
    const int saturation = high == 0 ? 0 : (510 * delta + high) / (2 * high);  // rounded 255 × delta / high
    hue = (hue + hue_shift) % 360;
    if (hue < 0)
        hue += 360;
    const int new_saturation = clamp_byte(int(saturation * saturation_factor));
    const int value = high;

    // Back to RGB with the value kept as the largest channel.
    const double chroma = value * new_saturation / 255.0;
    const int sector = hue / 60;
    const double within = (hue - 60 * sector) / 60.0;  // 0..1 through the sector
    const double second = chroma * (sector % 2 ? 1.0 - within : within);
    const double base = value - chroma;
    double rf = 0, gf = 0, bf = 0;
    switch (sector) {
    case 0:
        rf = chroma, gf = second;
        break;
    case 1:
        rf = second, gf = chroma;
        break;
    case 2:
        gf = chroma, bf = second;
        break;
    case 3:
        gf = second, bf = chroma;
        break;
    case 4:
        rf = second, bf = chroma;
        break;
    default:
        rf = chroma, bf = second;
        break;
    }
    r = clamp_byte(int(rf + base + 0.5));
    g = clamp_byte(int(gf + base + 0.5));
    b = clamp_byte(int(bf + base + 0.5));
}

// One pass over a run of pixels, set up once per picture.
class AdjustmentPass {
public:
    explicit AdjustmentPass(const ImageAdjustments& a)
        : table_(brightness_contrast_table(a.image_brightness, a.image_contrast)),
          shifts_hsv_(a.image_hue != 0 || a.image_saturation != 0), hue_shift_(a.image_hue),
          saturation_factor_(1.0 + a.image_saturation / 100.0),
          strength_(a.image_colorize_strength / 100.0), tint_{a.image_colorize_color.red(),
                                                              a.image_colorize_color.green(),
                                                              a.image_colorize_color.blue()}
    {
    }

    void run(QRgb* pixels, qsizetype count) const
    {
        for (QRgb* p = pixels; p != pixels + count; ++p) {
            const int alpha = qAlpha(*p);
            if (alpha == 0)
                continue;
            int r = qRed(*p), g = qGreen(*p), b = qBlue(*p);
            if (shifts_hsv_)
                shift_hue_saturation(r, g, b, hue_shift_, saturation_factor_);
            r = table_[size_t(r)];
            g = table_[size_t(g)];
            b = table_[size_t(b)];
            if (strength_ > 0.0)
                colorize(r, g, b);
            *p = qRgba(r, g, b, alpha);
        }
    }

private:
    void colorize(int& r, int& g, int& b) const
    {
        const int luma = (299 * r + 587 * g + 114 * b) / 1000;
        const double keep = 1.0 - strength_;
        r = int(r * keep + (tint_[0] * luma / 255) * strength_);
        g = int(g * keep + (tint_[1] * luma / 255) * strength_);
        b = int(b * keep + (tint_[2] * luma / 255) * strength_);
    }

    ChannelTable table_;
    bool shifts_hsv_;
    int hue_shift_;
    double saturation_factor_;
    double strength_;
    std::array<int, 3> tint_;
};

// Rows per band when a large picture is shared among the pool's threads.
constexpr int BAND_ROWS = 256;

}  // namespace

bool ImageAdjustments::differs_from_default() const { return changes_pixels() || image_opacity != 100; }

bool ImageAdjustments::changes_pixels() const
{
    return image_hue != 0 || image_saturation != 0 || image_brightness != 0 || image_contrast != 0
           || image_colorize_strength != 0;
}

ImageAdjustments ImageAdjustmentChange::applied_to(ImageAdjustments base) const
{
    if (image_hue)
        base.image_hue = clamped(*image_hue, -180, 180);
    if (image_saturation)
        base.image_saturation = clamped(*image_saturation, -100, 100);
    if (image_brightness)
        base.image_brightness = clamped(*image_brightness, -100, 100);
    if (image_contrast)
        base.image_contrast = clamped(*image_contrast, -100, 100);
    if (image_opacity)
        base.image_opacity = clamped(*image_opacity, 0, 100);
    if (image_colorize_color && image_colorize_color->isValid())
        base.image_colorize_color = *image_colorize_color;
    if (image_colorize_strength)
        base.image_colorize_strength = clamped(*image_colorize_strength, 0, 100);
    return base;
}

QImage image_proxy(const QImage& source, int largest_side)
{
    const int larger = std::max(source.width(), source.height());
    if (larger <= largest_side)
        return source;
    const double scale = double(largest_side) / larger;
    const QSize size(std::max(1, int(std::lround(source.width() * scale))),
                     std::max(1, int(std::lround(source.height() * scale))));
    // Smoothing every source pixel of a large photograph takes longer than a drag may wait: a
    // quick sample to twice the size first, smoothed from there, looks the same at this size.
    const QImage sampled =
        larger > 4 * largest_side ? source.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation) : source;
    return sampled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage adjusted_image(const QImage& source, const ImageAdjustments& adjustments)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || !adjustments.changes_pixels())
        return image;
    const AdjustmentPass pass(adjustments);
    // Rows are reached through one pointer taken here: asking the image for each row would
    // touch its shared state from every thread.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int width = image.width();
    const int height = image.height();
    const auto run_rows = [&](int first_row) {
        const int end_row = std::min(first_row + BAND_ROWS, height);
        for (int y = first_row; y < end_row; ++y)
            pass.run(reinterpret_cast<QRgb*>(bits + y * stride), width);
    };
    if (height <= BAND_ROWS) {
        run_rows(0);
        return image;
    }
    std::vector<int> bands;
    for (int first_row = 0; first_row < height; first_row += BAND_ROWS)
        bands.push_back(first_row);
    QtConcurrent::blockingMap(bands, [&](const int& first_row) { run_rows(first_row); });
    return image;
}
