// Objective: picture adjustments change pixels exactly as the sliders promise (brightness and
// contrast through one table, saturation in HSV, a tint by luma), leave fully transparent pixels
// alone, and the drag proxy is at most 220 pixels on its larger side. The table-driven pass gives
// exactly the pixels of the plain per-pixel arithmetic, kept here as the reference, and its screen
// form is the premultiplied conversion of them.
#include "designer/image_adjust.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Checks the picture adjustments in two ways: with small one-colour pictures whose result can be
// worked out by hand, and with a sweep of colours compared pixel by pixel with a slow reference.
// The reference takes the steps in a fixed order, hue and saturation first, then brightness,
// contrast and tint, and each step works on the result of the one before. The screen form is then
// compared with a conversion of the plain result, so it relies on the plain result being right.
// The drag proxy and the clamping of changed settings are tested apart from the pixel work.
QImage filled(const QSize& size, QRgb color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The adjustments worked out pixel by pixel in floating point, as plainly as they are stated: the
// reference the table-driven pass must match exactly.
QRgb reference_pixel(QRgb pixel, const ImageAdjustments& a)
{
    const int alpha = qAlpha(pixel);
    // The pixel goes back with its colour bytes intact, not cleared to zero.
    if (alpha == 0)
        return pixel;
    int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // The step is skipped when both settings are 0, because the trip through whole-number hue and
    // saturation can itself alter a colour slightly.
    if (a.image_hue != 0 || a.image_saturation != 0) {
        const int high = std::max({r, g, b});
        const int delta = high - std::min({r, g, b});
        int hue = 0;
        if (delta > 0) {
            // The highest channel picks the third of the colour circle. With red highest and blue
            // above green the result is negative, which is why 360 is added further down.
            double h = high == r   ? 60.0 * (g - b) / delta
                       : high == g ? 60.0 * (b - r) / delta + 120.0
                                   : 60.0 * (r - g) / delta + 240.0;
            hue = int(h + 0.5) % 360;
            if (hue < 0)
                hue += 360;
        }
        // This is 255 * delta / high rounded to the nearest whole number without floating point.
        // For (200, 150, 150) it is (25500 + 200) / 400 = 64. Black has no saturation and would
        // divide by zero.
        const int saturation = high == 0 ? 0 : (510 * delta + high) / (2 * high);
        // In C++ the remainder of a negative number is negative, so 360 is added and the remainder
        // taken again. Red at 0 shifted by -120 becomes 240. The table below needs a hue from 0 to
        // 359.
        hue = ((hue + a.image_hue) % 360 + 360) % 360;
        // The setting is a percentage change: 100 doubles the saturation and -100 removes it. A
        // saturation of 64 becomes 128 at 100.
        const int shifted = std::clamp(int(saturation * (1.0 + a.image_saturation / 100.0)), 0, 255);
        const double chroma = high * shifted / 255.0;
        const int sector = hue / 60;
        const double within = (hue - 60 * sector) / 60.0;
        // The middle channel rises through even sectors and falls through odd ones.
        const double second = chroma * (sector % 2 ? 1.0 - within : within);
        // Adding this to the three parts brings the highest channel back to its old value. For
        // (200, 150, 150) at saturation 100, chroma is about 100.4 and base about 99.6, which
        // gives (200, 100, 100).
        const double base = high - chroma;
        // One row for each sector of 60 degrees, with its columns in the order red, green, blue.
        const double parts[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                                    {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
        r = std::clamp(int(parts[sector][0] + base + 0.5), 0, 255);
        g = std::clamp(int(parts[sector][1] + base + 0.5), 0, 255);
        b = std::clamp(int(parts[sector][2] + base + 0.5), 0, 255);
    }
    // The offset is cut to a whole number once, before it meets the channels: brightness 20 gives
    // 51.
    const int offset = int(a.image_brightness * 2.55);
    // Contrast 50 gives 259 * 305 / (255 * 209), about 1.48. The divisor stays positive over the
    // slider's range, being 159 at contrast 100.
    const double factor =
        a.image_contrast == 0 ? 1.0 : 259.0 * (a.image_contrast + 255) / (255.0 * (259 - a.image_contrast));
    for (int* channel : {&r, &g, &b}) {
        // The sum is not clamped before contrast is applied. With brightness 100 and contrast -80,
        // a channel of 200 becomes 455, then 299, and ends at 255; clamping it to 255 first would
        // end at 194.
        int value = *channel + offset;
        if (factor != 1.0)
            value = int(factor * (value - 128) + 128);
        *channel = std::clamp(value, 0, 255);
    }
    if (a.image_colorize_strength > 0) {
        const double s = a.image_colorize_strength / 100.0;
        // Luma is taken from the channels as already adjusted, before any of them is tinted. The
        // weights add up to 1000, so a grey of 100 has luma 100.
        const int luma = (299 * r + 587 * g + 114 * b) / 1000;
        const QColor& tint = a.image_colorize_color;
        // The tint's share is divided in whole numbers before mixing: 136 * 100 / 255 gives 53.
        // Doing it in floating point would change some results by one.
        r = int(r * (1.0 - s) + (tint.red() * luma / 255) * s);
        g = int(g * (1.0 - s) + (tint.green() * luma / 255) * s);
        b = int(b * (1.0 - s) + (tint.blue() * luma / 255) * s);
    }
    return qRgba(r, g, b, alpha);
}

// Colours spread over the whole cube, both ends of every channel included, in rows of varying
// alpha: opaque, translucent and fully transparent.
QImage colour_sweep()
{
    // Steps of 5 give 52 levels from 0 to 255. The three appended ones bring in the neighbours of
    // both ends and make 55, with 255 in twice.
    QList<int> levels;
    for (int v = 0; v < 256; v += 5)
        levels.append(v);
    levels.append({1, 254, 255});
    const int side = int(levels.size());
    // The width holds each pairing of a red and a green level, and the row sets blue: 3025 by 57
    // pixels. The two extra rows are for the alpha values below 255.
    QImage image(side * side, side + 2, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Rows 0 to 54 are opaque, row 55 is translucent and row 56 fully transparent.
        const int alpha = y < side ? 255 : y == side ? 97 : 0;
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(levels[x / side], levels[x % side], levels[y % side], alpha));
    }
    return image;
}

// The five numbers are all plain ints, so a swapped pair would compile without complaint; keep to
// the order hue, saturation, brightness, contrast, strength. Opacity stays at its default.
ImageAdjustments adjustments_of(int hue, int saturation, int brightness, int contrast, int strength,
                                const QColor& tint = QColor(0xff, 0x88, 0x00))
{
    ImageAdjustments a;
    a.image_hue = hue;
    a.image_saturation = saturation;
    a.image_brightness = brightness;
    a.image_contrast = contrast;
    a.image_colorize_strength = strength;
    a.image_colorize_color = tint;
    return a;
}

}  // namespace

class tst_ImageAdjust : public QObject {
    Q_OBJECT

private slots:
    void brightness_contrast_data();
    void brightness_contrast();
    void saturation_doubles_data();
    void saturation_doubles();
    void hue_shift_turns_colour();
    void tint_by_luma();
    void transparent_pixels_untouched();
    void large_picture_in_bands();
    void matches_reference_arithmetic_data();
    void matches_reference_arithmetic();
    void screen_form_is_the_premultiplied_result();
    void proxy_size_data();
    void proxy_size();
    void change_clamps_and_keeps_the_rest();
};

// The rows use grey, for which the three channels come out alike. Expected values follow the
// formula in reference_pixel().
void tst_ImageAdjust::brightness_contrast_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("expected");
    QTest::newRow("brightness adds its whole 2.55 steps") << 20 << 0 << 100 << 151;
    QTest::newRow("darkening stops at 0") << -100 << 0 << 200 << 0;
    QTest::newRow("brightening stops at 255") << 100 << 0 << 200 << 255;
    // (100 - 128) * 1.48 + 128 is about 86.5, and the fraction is dropped.
    QTest::newRow("contrast spreads from the middle") << 0 << 50 << 100 << 86;
    QTest::newRow("negative contrast pulls to the middle") << 0 << -50 << 50 << 75;
    // 100 + 51 = 151, and contrast then gives 162. The other order would give 86 + 51 = 137, so
    // this row fixes the order.
    QTest::newRow("brightness before contrast") << 20 << 50 << 100 << 162;
}

void tst_ImageAdjust::brightness_contrast()
{
    QFETCH(int, brightness);
    QFETCH(int, contrast);
    QFETCH(int, channel);
    QFETCH(int, expected);
    ImageAdjustments adjustments;
    adjustments.image_brightness = brightness;
    adjustments.image_contrast = contrast;
    // The alpha of 200 shows that a translucent pixel is adjusted while its alpha comes through
    // unchanged.
    const QImage result = adjusted_image(filled({3, 2}, qRgba(channel, channel, channel, 200)), adjustments);
    QCOMPARE(qRed(result.pixel(1, 1)), expected);
    QCOMPARE(qBlue(result.pixel(1, 1)), expected);
    QCOMPARE(qAlpha(result.pixel(1, 1)), 200);
}

void tst_ImageAdjust::saturation_doubles_data()
{
    QTest::addColumn<QColor>("source");
    QTest::newRow("muted red") << QColor(200, 150, 150);
    QTest::newRow("half saturated green") << QColor(60, 200, 100);
    // Its saturation is about half of 255 already, so doubling it reaches the upper limit.
    QTest::newRow("clamped at full") << QColor(100, 50, 50);
    QTest::newRow("grey stays grey") << QColor(120, 120, 120);
}

void tst_ImageAdjust::saturation_doubles()
{
    QFETCH(QColor, source);
    ImageAdjustments adjustments;
    adjustments.image_saturation = 100;
    const QColor result = QColor::fromRgba(adjusted_image(filled({2, 2}, source.rgba()), adjustments).pixel(0, 0));
    // The small tolerances here and below allow for channels being rounded to whole numbers, after
    // which saturation, value and hue cannot be recovered exactly.
    QVERIFY2(std::abs(result.hsvSaturation() - std::min(255, 2 * source.hsvSaturation())) <= 2,
             qPrintable(result.name()));
    QVERIFY2(std::abs(result.value() - source.value()) <= 1, qPrintable(result.name()));
    // A grey has no hue to compare.
    if (source.hsvSaturation() > 0)
        QVERIFY2(std::abs(result.hsvHue() - source.hsvHue()) <= 2, qPrintable(result.name()));
}

void tst_ImageAdjust::hue_shift_turns_colour()
{
    ImageAdjustments adjustments;
    adjustments.image_hue = 120;
    const QImage result = adjusted_image(filled({2, 2}, qRgb(255, 0, 0)), adjustments);
    QCOMPARE(QColor::fromRgba(result.pixel(0, 0)), QColor(0, 255, 0));
    // Turning back from red at 0 has to wrap round to 240, which is blue.
    adjustments.image_hue = -120;
    QCOMPARE(QColor::fromRgba(adjusted_image(filled({2, 2}, qRgb(255, 0, 0)), adjustments).pixel(0, 0)),
             QColor(0, 0, 255));
}

void tst_ImageAdjust::tint_by_luma()
{
    ImageAdjustments adjustments;
    adjustments.image_colorize_strength = 100;
    const QImage full = adjusted_image(filled({2, 2}, qRgb(100, 100, 100)), adjustments);
    QCOMPARE(QColor::fromRgba(full.pixel(0, 0)), QColor(100, 53, 0));  // #ff8800 × luma 100
    adjustments.image_colorize_strength = 50;
    const QImage half = adjusted_image(filled({2, 2}, qRgb(100, 100, 100)), adjustments);
    // Half of 100 and half of 53 make 76.5, cut to 76; blue has no tint and keeps half of its 100.
    QCOMPARE(QColor::fromRgba(half.pixel(0, 0)), QColor(100, 76, 50));
}

void tst_ImageAdjust::transparent_pixels_untouched()
{
    QImage source = filled({4, 4}, qRgba(10, 20, 30, 0));
    // One opaque pixel among the transparent ones proves that the adjustments did run.
    source.setPixel(1, 1, qRgba(100, 100, 100, 255));
    ImageAdjustments adjustments;
    adjustments.image_brightness = 50;
    adjustments.image_colorize_strength = 30;
    const QImage result = adjusted_image(source, adjustments);
    QCOMPARE(result.pixel(0, 0), qRgba(10, 20, 30, 0));
    QVERIFY(result.pixel(1, 1) != source.pixel(1, 1));
}

// Tall pictures are shared among threads by bands of rows: every row is done, and only once.
void tst_ImageAdjust::large_picture_in_bands()
{
    const QImage source = filled({7, 1000}, qRgb(100, 100, 100));
    ImageAdjustments adjustments;
    adjustments.image_brightness = 20;
    const QImage result = adjusted_image(source, adjustments);
    // The rows include both sides of 256 and the last row. A skipped row would still read 100 and
    // one done twice 202.
    for (int y : {0, 255, 256, 511, 999})
        QCOMPARE(qRed(result.pixel(6, y)), 151);
    // The adjustment must work on its own copy and leave the caller's picture as it was.
    QCOMPARE(qRed(source.pixel(0, 0)), 100);
}

void tst_ImageAdjust::matches_reference_arithmetic_data()
{
    QTest::addColumn<ImageAdjustments>("adjustments");
    // The first rows try single steps, so a failure points to the step at fault; the later ones
    // combine them.
    QTest::newRow("saturation up") << adjustments_of(0, 100, 0, 0, 0);
    QTest::newRow("saturation gone") << adjustments_of(0, -100, 0, 0, 0);
    QTest::newRow("hue forward") << adjustments_of(120, 0, 0, 0, 0);
    // A shift of -1 takes hue 0 to 359, the smallest step that has to wrap.
    QTest::newRow("hue back by one") << adjustments_of(-1, 0, 0, 0, 0);
    QTest::newRow("hue half round, saturation down") << adjustments_of(-180, -35, 0, 0, 0);
    QTest::newRow("brightness only") << adjustments_of(0, 0, 20, 0, 0);
    QTest::newRow("contrast only") << adjustments_of(0, 0, 0, -80, 0);
    QTest::newRow("tint only") << adjustments_of(0, 0, 0, 0, 70, QColor(12, 200, 99));
    QTest::newRow("everything") << adjustments_of(37, 60, 20, 30, 25);
    QTest::newRow("everything at its end") << adjustments_of(180, 100, 100, 100, 100, Qt::white);
}

void tst_ImageAdjust::matches_reference_arithmetic()
{
    QFETCH(ImageAdjustments, adjustments);
    const QImage source = colour_sweep();
    const QImage result = adjusted_image(source, adjustments);
    // The format is checked before the scan lines are read as QRgb, since that cast is only right
    // for 32-bit pixels.
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result.size(), source.size());
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(result.constScanLine(y));
        // The loop compares directly and fails at the first difference, with the source, actual
        // and expected pixels in hex as alpha, red, green, blue.
        for (int x = 0; x < source.width(); ++x)
            if (got[x] != reference_pixel(from[x], adjustments))
                QFAIL(qPrintable(QStringLiteral("#%1 became #%2, expected #%3")
                                     .arg(from[x], 8, 16, QLatin1Char('0'))
                                     .arg(got[x], 8, 16, QLatin1Char('0'))
                                     .arg(reference_pixel(from[x], adjustments), 8, 16, QLatin1Char('0'))));
    }
}

// The screen form is what a conversion of the result would give, byte for byte, and is labelled
// RGB32 only when no pixel is translucent, so that a pixmap takes it without another pass.
void tst_ImageAdjust::screen_form_is_the_premultiplied_result()
{
    const ImageAdjustments adjustments = adjustments_of(37, 60, 20, 30, 25);
    QImage source = colour_sweep();
    // Taller than a band, so that the rows are shared among threads.
    source = source.scaled(source.width(), 300);
    // The sweep's translucent and transparent rows survive the scaling, so this result has to keep
    // its alpha channel.
    const QImage mixed = adjusted_screen_image(source, adjustments);
    QCOMPARE(mixed.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(mixed, adjusted_image(source, adjustments).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // The opaque rows come first in the sweep and fill well over 100 of the 300 scaled rows, so
    // this part has no translucent pixel.
    const QImage opaque_source = source.copy(0, 0, source.width(), 100);
    const QImage opaque = adjusted_screen_image(opaque_source, adjustments);
    QCOMPARE(opaque.format(), QImage::Format_RGB32);
    QCOMPARE(opaque, adjusted_image(opaque_source, adjustments).convertToFormat(QImage::Format_RGB32));

    // Without adjustments an opaque picture with an alpha channel still comes out as RGB32.
    const QImage unadjusted = adjusted_screen_image(opaque_source, ImageAdjustments{});
    QCOMPARE(unadjusted.format(), QImage::Format_RGB32);
    QCOMPARE(unadjusted, opaque_source.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(adjusted_screen_image(source, ImageAdjustments{}),
             source.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // An RGB32 source is read as it is; an indexed one is converted first.
    const QImage rgb_source = opaque_source.convertToFormat(QImage::Format_RGB32);
    // The same colours without an alpha channel must give the same picture as before.
    QCOMPARE(adjusted_screen_image(rgb_source, adjustments), opaque);
    // An indexed picture has at most 256 colours, so the conversion loses some. The expected
    // result therefore starts from the indexed picture and not from the opaque source.
    const QImage indexed = opaque_source.convertToFormat(QImage::Format_Indexed8);
    QCOMPARE(adjusted_image(indexed, adjustments),
             adjusted_image(indexed.convertToFormat(QImage::Format_ARGB32), adjustments));
}

void tst_ImageAdjust::proxy_size_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("wide") << QSize(1000, 500) << QSize(220, 110);
    QTest::newRow("tall") << QSize(300, 600) << QSize(110, 220);
    // A side of exactly 220 is within the limit, and smaller pictures are not enlarged.
    QTest::newRow("small stays") << QSize(220, 100) << QSize(220, 100);
    // In proportion the height would be 2 * 220 / 5000, less than one row, and a picture without
    // rows would be empty.
    QTest::newRow("a sliver keeps one row") << QSize(5000, 2) << QSize(220, 1);
}

void tst_ImageAdjust::proxy_size()
{
    QFETCH(QSize, source);
    QFETCH(QSize, expected);
    QCOMPARE(image_proxy(filled(source, qRgb(1, 2, 3))).size(), expected);
}

// A change carries only the settings given to it. Those are brought into range, 500 to 180 and -4
// to 0, and the contrast it does not mention comes from the base.
void tst_ImageAdjust::change_clamps_and_keeps_the_rest()
{
    ImageAdjustments base;
    base.image_contrast = 30;
    ImageAdjustmentChange change;
    change.image_hue = 500;
    change.image_opacity = -4;
    const ImageAdjustments changed = change.applied_to(base);
    QCOMPARE(changed.image_hue, 180);
    QCOMPARE(changed.image_opacity, 0);
    QCOMPARE(changed.image_contrast, 30);
    QVERIFY(changed.differs_from_default());
    QVERIFY(!ImageAdjustments{}.differs_from_default());
}

TORVEL_TEST_MAIN(tst_ImageAdjust)
#include "tst_image_adjust.moc"
