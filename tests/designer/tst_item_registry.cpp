// Objective: a record's type picks the class that reads it ("PathItem2" builds the freehand
// stroke), an unknown type or a record without id or stacking value builds nothing, and the
// common keys load with their defaults and guards.
#include "designer/item_registry.h"
#include "designer/path_items.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Builds items from JSON text and checks what comes out: record_of parses a literal into a
// DesignerItemRecord, and build_item makes an item of it or returns null. The tests then compare
// the graphics item's type or cast the item to the class they expect. Where a warning is due, it
// is announced to QtTest before build_item runs, because a message already printed cannot be
// matched afterwards. No scene is involved; a unique_ptr owns the item until its test ends.
DesignerItemRecord record_of(const char* json) { return DesignerItemRecord::from_dict(ordered_json::parse(json)); }

}  // namespace

class tst_ItemRegistry : public QObject {
    Q_OBJECT
private slots:
    void builds_by_type_data();
    void builds_by_type();
    void older_stroke_loads_as_freehand_stroke();
    void common_keys_load();
    void unreadable_pen_style_loads_solid_data();
    void unreadable_pen_style_loads_solid();
};

void tst_ItemRegistry::builds_by_type_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("type");  // 0: nothing is built
    // The constant is cast to int because QtTest checks a streamed value against the column's
    // exact type.
    QTest::newRow("rectangle") << QByteArray(R"({"type": "RectItem", "id": "r", "zValue": 1})") << int(RECT_ITEM_TYPE);
    QTest::newRow("ellipse") << QByteArray(R"({"type": "EllipseItem", "id": "e", "zValue": 1})")
                             << int(ELLIPSE_ITEM_TYPE);
    QTest::newRow("filled path") << QByteArray(R"({"type": "FilledPathItem", "id": "f", "zValue": 1})")
                                 << int(FILLED_PATH_ITEM_TYPE);
    QTest::newRow("stroke") << QByteArray(R"({"type": "PathItem", "id": "p", "zValue": 1})") << int(PATH_ITEM_TYPE);
    QTest::newRow("older stroke") << QByteArray(R"({"type": "PathItem2", "id": "p", "zValue": 1})")
                                  << int(PATH_ITEM_TYPE);
    // The child r is only named: no such item is built, and the group is still expected.
    QTest::newRow("group") << QByteArray(R"({"type": "CustomGroup", "id": "g", "zValue": 1, "child_ids": ["r"]})")
                           << int(CUSTOM_GROUP_TYPE);
    QTest::newRow("unknown type") << QByteArray(R"({"type": "HTMLBoxItem", "id": "h", "zValue": 1})") << 0;
    QTest::newRow("no type") << QByteArray(R"({"id": "h", "zValue": 1})") << 0;
    // This row and the next leave out one key of an otherwise good rectangle, so only that key can
    // be why nothing is built.
    QTest::newRow("no id") << QByteArray(R"({"type": "RectItem", "zValue": 1})") << 0;
    QTest::newRow("no stacking value") << QByteArray(R"({"type": "RectItem", "id": "r"})") << 0;
}

void tst_ItemRegistry::builds_by_type()
{
    QFETCH(QByteArray, json);
    QFETCH(int, type);
    // This is also a check: QtTest fails the row if the announced warning never comes.
    if (type == 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipping an item"));
    const std::unique_ptr<BaseItem> item = build_item(record_of(json.constData()));
    QCOMPARE(item ? item->graphics_item()->type() : 0, type);
}

void tst_ItemRegistry::older_stroke_loads_as_freehand_stroke()
{
    const std::unique_ptr<BaseItem> item = build_item(record_of(R"({"type": "PathItem2", "id": "p", "zValue": 2,
        "raw_points": [{"pos": [0, 0]}, {"pos": [10, 0]}, {"pos": [10, 10]}, {"pos": [0, 10]}, {"pos": [0, 20]}],
        "smoothness": 30})"));
    auto* stroke = dynamic_cast<PathItem*>(item.get());
    QVERIFY(stroke);
    QCOMPARE(stroke->raw_points.size(), 5);
    QCOMPARE(stroke->raw_points[2], QPointF(10, 10));
    QCOMPARE(stroke->smoothness, 30);
    // The record has no path key, so the path has to be worked out from the raw points while
    // loading.
    QVERIFY(!stroke->path().isEmpty());
    DesignerItemRecord saved;
    stroke->save(saved);
    // The older type name is not written back; a saved stroke takes the current one.
    QCOMPARE(saved.type, QStringLiteral("PathItem"));
    QCOMPARE(*saved.raw_points, stroke->raw_points);
}

void tst_ItemRegistry::common_keys_load()
{
    const std::unique_ptr<BaseItem> item = build_item(record_of(R"({"type": "RectItem", "id": "r1", "zValue": 4,
        "pos": [12, 34], "fill_color": "#40102030", "outline_width": 0.5, "outline_style": 3,
        "transform": {"m11": 2, "m12": 0, "m13": 0, "m21": 0, "m22": 1, "m23": 0, "m31": 0, "m32": 0, "m33": 1},
        "rect": {"x": 1, "y": 2, "w": 30, "h": 40}})"));
    auto* rect = dynamic_cast<RectItem*>(item.get());
    QVERIFY(rect);
    QCOMPARE(rect->id, QStringLiteral("r1"));
    QCOMPARE(rect->pos(), QPointF(12, 34));
    QCOMPARE(rect->zValue(), 4.0);
    // The rectangle is in the item's own coordinates, so the position (12, 34) does not shift it.
    QCOMPARE(rect->rect(), QRectF(1, 2, 30, 40));
    // QColor takes the alpha last while the text has it first: #40102030 is alpha 0x40, then 0x10,
    // 0x20 and 0x30.
    QCOMPARE(rect->brush().color(), QColor(0x10, 0x20, 0x30, 0x40));
    QCOMPARE(rect->pen().style(), Qt::DotLine);
    QCOMPARE(rect->pen().widthF(), 0.5);
    QCOMPARE(rect->transform(), QTransform::fromScale(2, 1));
    QCOMPARE(rect->outline_color, QColor(0x8b, 0x8b, 0x8b));  // absent: the default
    QVERIFY(!rect->link_id);
    QVERIFY(!rect->locked);
    QCOMPARE(rect->mode, QStringLiteral("designer"));
}

void tst_ItemRegistry::unreadable_pen_style_loads_solid_data()
{
    QTest::addColumn<QByteArray>("style");
    // The inner quotes belong to the raw string, so that it parses as a JSON string.
    QTest::newRow("a word") << QByteArray(R"("dash")");
    QTest::newRow("no such style") << QByteArray("42");
}

void tst_ItemRegistry::unreadable_pen_style_loads_solid()
{
    QFETCH(QByteArray, style);
    ordered_json stored = ordered_json::parse(R"({"type": "EllipseItem", "id": "e", "zValue": 0})");
    stored["outline_style"] = ordered_json::parse(style.toStdString());
    // A word is no number and reads as missing, with no warning announced; 42 is a number but no
    // pen style, and has to be reported.
    if (style == "42")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no pen style"));
    const std::unique_ptr<BaseItem> item = build_item(DesignerItemRecord::from_dict(stored));
    QVERIFY(item);
    QCOMPARE(item->outline_style, Qt::SolidLine);
}

TORVEL_TEST_MAIN(tst_ItemRegistry)
#include "tst_item_registry.moc"
