#include "designer/image_adjust.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrentMap>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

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

// Whole-number division by small divisors as a multiplication and a shift: a division per pixel
// costs more than the rest of a pixel's arithmetic. Exact for every numerator below 2^23, which
// the HSV conversion's stay far under.
class SmallDivisions {
public:
    static constexpr int LARGEST_DIVISOR = 510;

    SmallDivisions()
    {
        // With m = 2^32 / d + 1, n × m / 2^32 rounds down to n / d while n × d stays below 2^32.
        for (int d = 1; d <= LARGEST_DIVISOR; ++d)
            reciprocal_[size_t(d)] = quint32((quint64(1) << 32) / quint64(d) + 1);
    }
    // n / d for 0 <= n < 2^23 and 1 <= d <= LARGEST_DIVISOR, rounded down.
    int divide(int n, int d) const { return int((quint64(quint32(n)) * reciprocal_[size_t(d)]) >> 32); }

private:
    std::array<quint32, LARGEST_DIVISOR + 1> reciprocal_{};
};

const SmallDivisions& small_divisions()
{
    static const SmallDivisions divisions;
    return divisions;
}

// The hue of a pixel in whole degrees, 0..359, rounded as the HSV conversion rounds it (half
// up, then cut towards zero), worked out in integers: 60 × (second − third) / delta degrees from
// the start of the largest channel's third of the circle.
int pixel_hue(int r, int g, int b, int high, int delta, const SmallDivisions& divisions)
{
    const bool red = high == r;
    const bool green = !red && high == g;
    const int difference = red ? g - b : green ? b - r : r - g;
    const int start = red ? 0 : green ? 120 : 240;
    // (60 × difference / delta + start + 0.5) with one division, cut towards zero as a cast cuts.
    const int numerator = 120 * difference + (2 * start + 1) * delta;
    if (numerator >= 0)
        return divisions.divide(numerator, 2 * delta);
    const int below_zero = divisions.divide(-numerator, 2 * delta);  // the red third reaches down to -59
    return below_zero == 0 ? 0 : 360 - below_zero;
}

// One pass over the pixels, set up once per picture: every step that depends on one channel or on
// one hue alone is looked up in a table made here, so the pixels pay for a few lookups and one
// floating division rather than for the whole arithmetic.
class AdjustmentPass {
public:
    explicit AdjustmentPass(const ImageAdjustments& a)
        : table_(brightness_contrast_table(a.image_brightness, a.image_contrast)),
          shifts_hsv_(a.image_hue != 0 || a.image_saturation != 0), tints_(a.image_colorize_strength > 0)
    {
        if (shifts_hsv_)
            _make_hsv_tables(a.image_hue, 1.0 + a.image_saturation / 100.0);
        if (tints_)
            _make_tint_tables(a.image_colorize_strength / 100.0, a.image_colorize_color);
    }

    // Adjusts `count` pixels of `from` into `to`, premultiplied when asked.
    // Returns whether any of them is translucent.
    bool run(const QRgb* from, QRgb* to, qsizetype count, bool premultiply) const
    {
        bool translucent = false;
        for (qsizetype i = 0; i < count; ++i) {
            const QRgb pixel = from[i];
            const int alpha = qAlpha(pixel);
            translucent |= alpha != 255;
            if (alpha == 0) {
                to[i] = premultiply ? 0 : pixel;
                continue;
            }
            int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (shifts_hsv_)
                _shift_hue_saturation(r, g, b);
            r = table_[size_t(r)];
            g = table_[size_t(g)];
            b = table_[size_t(b)];
            if (tints_)
                _colorize(r, g, b);
            const QRgb adjusted = qRgba(r, g, b, alpha);
            to[i] = premultiply && alpha != 255 ? qPremultiply(adjusted) : adjusted;
        }
        return translucent;
    }

private:
    void _make_hsv_tables(int hue_shift, double saturation_factor)
    {
        for (int saturation = 0; saturation < 256; ++saturation)
            saturation_[size_t(saturation)] = uchar(clamp_byte(int(saturation * saturation_factor)));
        for (int hue = 0; hue < 360; ++hue) {
            int shifted = (hue + hue_shift) % 360;
            if (shifted < 0)
                shifted += 360;
            shifted_hue_[size_t(hue)] = short(shifted);
            const int sector = hue / 60;
            const double within = (hue - 60 * sector) / 60.0;  // 0..1 through the sector
            second_share_[size_t(hue)] = sector % 2 ? 1.0 - within : within;
        }
    }

    void _make_tint_tables(double strength, const QColor& tint)
    {
        const double keep = 1.0 - strength;
        const int tint_channels[3] = {tint.red(), tint.green(), tint.blue()};
        for (int value = 0; value < 256; ++value) {
            kept_[size_t(value)] = value * keep;
            for (size_t c = 0; c < 3; ++c)
                tint_by_luma_[c][size_t(value)] = (tint_channels[c] * value / 255) * strength;
        }
    }

    // Shifts the hue and scales the saturation of one pixel in HSV (hue 0..359, an undefined hue
    // counting as 0; saturation and value 0..255).
    void _shift_hue_saturation(int& r, int& g, int& b) const
    {
        const int high = std::max({r, g, b});
        const int delta = high - std::min({r, g, b});
        const int hue = shifted_hue_[size_t(delta > 0 ? pixel_hue(r, g, b, high, delta, divisions_) : 0)];
        // 255 × delta / high, rounded
        const int saturation = high == 0 ? 0 : divisions_.divide(510 * delta + high, 2 * high);
        const int value = high;

        // Back to RGB with the value kept as the largest channel.
        const double chroma = value * saturation_[size_t(saturation)] / 255.0;
        const double second = chroma * second_share_[size_t(hue)];
        const double base = value - chroma;
        // Which part each channel takes, by the sixth of the circle: looked up rather than
        // branched on, as a photograph's hues give a branch no pattern to learn.
        const double parts[3] = {chroma, second, 0.0};
        const std::array<uchar, 3>& roles = CHANNEL_ROLES[size_t(hue / 60)];
        r = clamp_byte(int(parts[roles[0]] + base + 0.5));
        g = clamp_byte(int(parts[roles[1]] + base + 0.5));
        b = clamp_byte(int(parts[roles[2]] + base + 0.5));
    }

    void _colorize(int& r, int& g, int& b) const
    {
        const size_t luma = size_t((299 * r + 587 * g + 114 * b) / 1000);
        r = int(kept_[size_t(r)] + tint_by_luma_[0][luma]);
        g = int(kept_[size_t(g)] + tint_by_luma_[1][luma]);
        b = int(kept_[size_t(b)] + tint_by_luma_[2][luma]);
    }

    // The part of red, green and blue in each sixth of the hue circle: 0 the chroma, 1 the
    // second, 2 none.
    static constexpr std::array<std::array<uchar, 3>, 6> CHANNEL_ROLES{
        {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}}};

    const SmallDivisions& divisions_ = small_divisions();
    ChannelTable table_;
    bool shifts_hsv_;
    bool tints_;
    std::array<uchar, 256> saturation_{};                    // by the pixel's saturation
    std::array<short, 360> shifted_hue_{};                   // by the pixel's hue
    std::array<double, 360> second_share_{};                 // the middle channel's share of the chroma, by hue
    std::array<double, 256> kept_{};                         // a channel's own part, by its value
    std::array<std::array<double, 256>, 3> tint_by_luma_{};  // the tint's part of each channel, by luma
};

// Rows per band when a large picture is shared among threads: small enough that a busy core
// holding one band does not keep the others waiting long.
constexpr int BAND_ROWS = 64;

// The threads that share a large picture's bands with the thread asking for it: together one
// fewer than the cores. With every core on the bands, the GUI thread waited for a core for tens
// of milliseconds at a time while a picture was adjusted.
QThreadPool* band_pool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 2));
        return true;
    }();
    Q_UNUSED(sized);
    return &pool;
}

// A new 32-bit image for a result. A large one asks for memory the system may map in 2 MB pages:
// a fresh buffer is otherwise mapped 4 KB at a time on first touch, and on a virtual machine the
// page faults of a 48 MB picture took longer than adjusting its pixels.
QImage blank_image(const QSize& size, QImage::Format format)
{
#ifdef Q_OS_LINUX
    constexpr size_t LARGE_PAGE = size_t(2) << 20;
    const qsizetype stride = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(stride) * size_t(std::max(0, size.height()));
    if (bytes >= 4 * LARGE_PAGE) {
        const size_t rounded = (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
        if (void* memory = std::aligned_alloc(LARGE_PAGE, rounded)) {
            madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: without it the pages are small
            return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride, format, std::free, memory);
        }
    }
#endif
    return QImage(size, format);
}

// The source in a form whose rows read as straight ARGB.
QImage straight_argb(const QImage& source)
{
    const QImage::Format format = source.format();
    return format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
               ? source
               : source.convertToFormat(QImage::Format_ARGB32);
}

// The adjusted pixels of `source` in a new image, ARGB32 or premultiplied; reports whether any
// pixel is translucent.
QImage adjusted_pixels(const QImage& source, const ImageAdjustments& adjustments, bool premultiply, bool& translucent)
{
    const QImage input = straight_argb(source);
    QImage output =
        blank_image(input.size(), premultiply ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (output.isNull())
        return output;
    const AdjustmentPass pass(adjustments);
    // Rows are reached through pointers taken here: asking the images for each row would touch
    // their shared state from every thread.
    const uchar* const from = input.constBits();
    const qsizetype from_stride = input.bytesPerLine();
    uchar* const to = output.bits();
    const qsizetype to_stride = output.bytesPerLine();
    const int width = input.width();
    const int height = input.height();
    std::atomic<bool> any_translucent = false;
    const auto run_rows = [&](int first_row) {
        const int end_row = std::min(first_row + BAND_ROWS, height);
        bool seen = false;
        for (int y = first_row; y < end_row; ++y)
            seen |= pass.run(reinterpret_cast<const QRgb*>(from + y * from_stride),
                             reinterpret_cast<QRgb*>(to + y * to_stride), width, premultiply);
        if (seen)
            any_translucent = true;
    };
    if (height <= BAND_ROWS) {
        run_rows(0);
    } else {
        std::vector<int> bands;
        for (int first_row = 0; first_row < height; first_row += BAND_ROWS)
            bands.push_back(first_row);
        QtConcurrent::blockingMap(band_pool(), bands, [&](const int& first_row) { run_rows(first_row); });
    }
    translucent = any_translucent;
    return output;
}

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
    if (source.isNull() || !adjustments.changes_pixels())
        return source.convertToFormat(QImage::Format_ARGB32);
    bool translucent = false;
    return adjusted_pixels(source, adjustments, false, translucent);
}

QImage adjusted_screen_image(const QImage& source, const ImageAdjustments& adjustments)
{
    if (source.isNull())
        return {};
    // Unadjusted pixels take the same pass: it finds whether any is translucent while it copies
    // them, so that an opaque picture with an alpha channel still comes out as RGB32.
    bool translucent = false;
    QImage image = adjusted_pixels(source, adjustments, true, translucent);
    // Opaque premultiplied pixels are RGB32's already: relabelled, not converted.
    if (!translucent)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}
