// Objective: an image item shows its adjustments without touching its source: opacity alone is
// the item's, a slider drag works on a 220-pixel proxy shown at full size, a large picture is
// adjusted off the GUI thread, and the saved record keeps the unadjusted PNG (made once, a PNG
// file's own bytes when it came from one) so that a reopened item resets to its original pixels.
#include "design_fixtures.h"
#include "designer/image_item.h"
#include "designer/item_registry.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {

// A picture with a gradient, so that a wrong pixel shows.
QImage gradient_picture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), 90, 255));
    return image;
}

QImage shown_image(const PixmapItem& item) { return item.pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

class tst_ImageItem : public QObject {
    Q_OBJECT

private slots:
    void opacity_alone_keeps_the_pixels();
    void proxy_processes_small_and_shows_full_size();
    void large_picture_adjusts_off_the_gui_thread();
    void large_picture_is_made_ready_off_the_gui_thread();
    void newer_adjustment_wins();
    void reopened_item_resets_to_the_original();
    void record_needs_the_original_size();
    void png_file_saved_as_its_own_bytes();
    void missing_picture_leaves_an_empty_item();
    void scaling_scales_the_source();
    void clone_keeps_picture_and_adjustments();
};

void tst_ImageItem::opacity_alone_keeps_the_pixels()
{
    const QImage source = gradient_picture({40, 30});
    PixmapItem item(source);
    ImageAdjustmentChange change;
    change.image_opacity = 50;
    item.set_image_adjustments(change);
    QCOMPARE(item.opacity(), 0.5);
    QCOMPARE(shown_image(item), source);
    QVERIFY(item.has_image_adjustments());

    item.reset_image_adjustments();
    QCOMPARE(item.opacity(), 1.0);
    QVERIFY(!item.has_image_adjustments());
}

void tst_ImageItem::proxy_processes_small_and_shows_full_size()
{
    PixmapItem item(gradient_picture({1000, 500}));
    item.begin_image_proxy();
    ImageAdjustmentChange change;
    change.image_brightness = 40;
    item.set_image_adjustments(change);
    QVERIFY(item.image_proxy_active());
    QCOMPARE(item.proxy_image().size(), QSize(220, 110));
    QCOMPARE(item.pixmap().size(), QSize(220, 110));
    QCOMPARE(item.pixmap().deviceIndependentSize(), QSizeF(1000, 500));
    QVERIFY(!item.rendering());

    item.end_image_proxy();
    item.finish_rendering();
    QVERIFY(item.proxy_image().isNull());
    QCOMPARE(item.pixmap().size(), QSize(1000, 500));
    QCOMPARE(item.pixmap().deviceIndependentSize(), QSizeF(1000, 500));
    QCOMPARE(qBlue(shown_image(item).pixel(500, 250)), 90 + 102);
}

void tst_ImageItem::large_picture_adjusts_off_the_gui_thread()
{
    const QImage source = gradient_picture({1200, 900});
    PixmapItem item(source);
    ImageAdjustmentChange change;
    change.image_brightness = 20;
    item.set_image_adjustments(change);
    QVERIFY(item.rendering());
    QTRY_VERIFY(!item.rendering());
    QCOMPARE(qBlue(shown_image(item).pixel(10, 10)), 90 + 51);
    QCOMPARE(qBlue(item.original_pixmap().pixel(10, 10)), 90);
}

// A large picture is made ready for the screen on the pool, its proxy standing in at its size
// meanwhile; it shows its own pixels, and is kept: a reset after an adjustment shows it again at
// once.
void tst_ImageItem::large_picture_is_made_ready_off_the_gui_thread()
{
    const QImage source = gradient_picture({1200, 900});
    PixmapItem item(source);
    QVERIFY(item.rendering());
    // Meanwhile the proxy stands in for it, at its full size.
    QCOMPARE(item.pixmap().size(), QSize(220, 165));
    QCOMPARE(item.pixmap().deviceIndependentSize(), QSizeF(1200, 900));
    const QRectF bounds = item.boundingRect();
    QTRY_VERIFY(!item.rendering());
    QCOMPARE(item.pixmap().size(), QSize(1200, 900));
    QCOMPARE(item.boundingRect(), bounds);
    QCOMPARE(shown_image(item), source);
    QVERIFY(!item.pixmap().hasAlpha());  // opaque: drawn without blending

    ImageAdjustmentChange change;
    change.image_contrast = 30;
    item.set_image_adjustments(change);
    item.finish_rendering();
    QVERIFY(shown_image(item) != source);
    item.reset_image_adjustments();
    QVERIFY(!item.rendering());
    QCOMPARE(shown_image(item), source);
}

// A result that arrives after a newer change is dropped: the picture shows the last change.
void tst_ImageItem::newer_adjustment_wins()
{
    PixmapItem item(gradient_picture({1200, 900}));
    ImageAdjustmentChange first;
    first.image_brightness = 100;
    item.set_image_adjustments(first);
    ImageAdjustmentChange second;
    second.image_brightness = -20;
    item.set_image_adjustments(second);
    QTRY_VERIFY(!item.rendering());
    // Every job has finished and every queued result has been delivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(qBlue(shown_image(item).pixel(10, 10)), 90 - 51);
}

void tst_ImageItem::reopened_item_resets_to_the_original()
{
    const QImage source = gradient_picture({60, 40});
    PixmapItem item(source);
    ImageAdjustmentChange change;
    change.image_saturation = 100;
    change.image_contrast = 40;
    item.set_image_adjustments(change);
    QVERIFY(shown_image(item) != source);

    const DesignerItemRecord record = record_round_trip(item);
    QCOMPARE(json_int(record.extra, "image_saturation"), 100);
    std::unique_ptr<BaseItem> reopened = build_item(record);
    QVERIFY(reopened);
    auto* image = dynamic_cast<PixmapItem*>(reopened.get());
    QVERIFY(image);
    QCOMPARE(shown_image(*image), shown_image(item));
    image->reset_image_adjustments();
    QCOMPARE(shown_image(*image), source);
    QCOMPARE(image->png_text(), item.png_text());  // the loaded text is kept, not encoded again
}

void tst_ImageItem::record_needs_the_original_size()
{
    PixmapItem item(gradient_picture({8, 8}));
    DesignerItemRecord record = record_round_trip(item);
    QCOMPARE(json_int(json_object(record.extra, "orig_size"), "w"), 8);
    record.extra.erase("orig_size");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Skipping an item of type.*PixmapItem"));
    QVERIFY(!build_item(record));
}

void tst_ImageItem::png_file_saved_as_its_own_bytes()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.png"));
    QVERIFY(gradient_picture({30, 20}).save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    const std::unique_ptr<PixmapItem> item = PixmapItem::from_file(path);
    QCOMPARE(item->orig_size, QSize(30, 20));
    const DesignerItemRecord record = record_round_trip(*item);
    QCOMPARE(json_string(record.extra, "pixmap_b64"), QString::fromLatin1(bytes.toBase64()));
    QCOMPARE(json_string(record.extra, "pixmap_path"), path);

    // A JPEG is stored as a PNG of its pixels.
    const QString jpeg = folder.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(gradient_picture({30, 20}).save(jpeg));
    const std::unique_ptr<PixmapItem> photo = PixmapItem::from_file(jpeg);
    const QImage stored =
        QImage::fromData(QByteArray::fromBase64(photo->png_text().value_or(QString()).toLatin1()), "PNG");
    QCOMPARE(stored.size(), QSize(30, 20));
}

void tst_ImageItem::missing_picture_leaves_an_empty_item()
{
    PixmapItem item(gradient_picture({8, 8}));
    DesignerItemRecord record = record_round_trip(item);
    record.extra["pixmap_b64"] = "bm90IGEgcGljdHVyZQ==";
    record.extra["pixmap_path"] = "/nowhere/gone.png";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("neither a readable picture"));
    std::unique_ptr<BaseItem> reopened = build_item(record);
    QVERIFY(reopened);
    QVERIFY(dynamic_cast<PixmapItem*>(reopened.get())->original_pixmap().isNull());
}

void tst_ImageItem::scaling_scales_the_source()
{
    PixmapItem item(gradient_picture({40, 30}));
    const std::optional<QString> before = item.png_text();
    item.apply_transform(QTransform::fromScale(2.0, 0.5));
    QCOMPARE(item.original_pixmap().size(), QSize(80, 15));
    QCOMPARE(item.pixmap().size(), QSize(80, 15));
    QVERIFY(item.png_text() != before);
    item.apply_transform(QTransform::fromScale(1.005, 1.0));  // too small a change to re-render
    QCOMPARE(item.original_pixmap().size(), QSize(80, 15));
}

void tst_ImageItem::clone_keeps_picture_and_adjustments()
{
    PixmapItem item(gradient_picture({40, 30}));
    item.setPos(12, 34);
    item.orig_size = QSize(400, 300);
    ImageAdjustmentChange change;
    change.image_hue = 90;
    change.image_colorize_color = QColor(Qt::blue);
    item.set_image_adjustments(change);
    const std::unique_ptr<BaseItem> copy = item.clone();
    auto* image = dynamic_cast<PixmapItem*>(copy.get());
    QVERIFY(image);
    QVERIFY(image->id != item.id);
    QCOMPARE(image->pos(), QPointF(12, 34));
    QCOMPARE(image->orig_size, QSize(400, 300));
    QCOMPARE(image->image_adjustments(), item.image_adjustments());
    QCOMPARE(shown_image(*image), shown_image(item));
    QCOMPARE(image->png_text(), item.png_text());
}

TORVEL_TEST_MAIN(tst_ImageItem)
#include "tst_image_item.moc"
