// Objective: picture adjustments change pixels exactly as the sliders promise (brightness and
// contrast through one table, saturation in HSV, a tint by luma), leave fully transparent pixels
// alone, and the drag proxy is at most 220 pixels on its larger side.
#include "designer/image_adjust.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

QImage filled(const QSize& size, QRgb color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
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
    void proxy_size_data();
    void proxy_size();
    void change_clamps_and_keeps_the_rest();
};

void tst_ImageAdjust::brightness_contrast_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("expected");
    QTest::newRow("brightness adds its whole 2.55 steps") << 20 << 0 << 100 << 151;
    QTest::newRow("darkening stops at 0") << -100 << 0 << 200 << 0;
    QTest::newRow("brightening stops at 255") << 100 << 0 << 200 << 255;
    QTest::newRow("contrast spreads from the middle") << 0 << 50 << 100 << 86;
    QTest::newRow("negative contrast pulls to the middle") << 0 << -50 << 50 << 75;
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
    QTest::newRow("clamped at full") << QColor(100, 50, 50);
    QTest::newRow("grey stays grey") << QColor(120, 120, 120);
}

void tst_ImageAdjust::saturation_doubles()
{
    QFETCH(QColor, source);
    ImageAdjustments adjustments;
    adjustments.image_saturation = 100;
    const QColor result = QColor::fromRgba(adjusted_image(filled({2, 2}, source.rgba()), adjustments).pixel(0, 0));
    QVERIFY2(std::abs(result.hsvSaturation() - std::min(255, 2 * source.hsvSaturation())) <= 2,
             qPrintable(result.name()));
    QVERIFY2(std::abs(result.value() - source.value()) <= 1, qPrintable(result.name()));
    if (source.hsvSaturation() > 0)
        QVERIFY2(std::abs(result.hsvHue() - source.hsvHue()) <= 2, qPrintable(result.name()));
}

void tst_ImageAdjust::hue_shift_turns_colour()
{
    ImageAdjustments adjustments;
    adjustments.image_hue = 120;
    const QImage result = adjusted_image(filled({2, 2}, qRgb(255, 0, 0)), adjustments);
    QCOMPARE(QColor::fromRgba(result.pixel(0, 0)), QColor(0, 255, 0));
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
    QCOMPARE(QColor::fromRgba(half.pixel(0, 0)), QColor(100, 76, 50));
}

void tst_ImageAdjust::transparent_pixels_untouched()
{
    QImage source = filled({4, 4}, qRgba(10, 20, 30, 0));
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
    for (int y : {0, 255, 256, 511, 999})
        QCOMPARE(qRed(result.pixel(6, y)), 151);
    QCOMPARE(qRed(source.pixel(0, 0)), 100);
}

void tst_ImageAdjust::proxy_size_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("wide") << QSize(1000, 500) << QSize(220, 110);
    QTest::newRow("tall") << QSize(300, 600) << QSize(110, 220);
    QTest::newRow("small stays") << QSize(220, 100) << QSize(220, 100);
    QTest::newRow("a sliver keeps one row") << QSize(5000, 2) << QSize(220, 1);
}

void tst_ImageAdjust::proxy_size()
{
    QFETCH(QSize, source);
    QFETCH(QSize, expected);
    QCOMPARE(image_proxy(filled(source, qRgb(1, 2, 3))).size(), expected);
}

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
