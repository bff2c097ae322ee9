// Objective: an item record reads leniently and writes the format's keys: colours as
// "#aarrggbb", a transform in either saved form written back in the form it came in, rectangles,
// path lists and raw points typed, every key of other kinds kept, and the content tag as a map.
#include "designer/item_record.h"
#include "support/test_main.h"

#include <QtTest>

// Reads JSON text into DesignerItemRecord and checks the typed fields, what is written back, or
// both. Data goes from ordered_json through from_dict into a record and through to_dict back
// again. That JSON type compares objects with their keys in order, so comparing a whole record
// also fixes the order in which to_dict writes them. The slots share no state; QtTest runs
// transform_forms once for each row that transform_forms_data adds.
class tst_ItemRecords : public QObject {
    Q_OBJECT
private slots:
    void common_keys_round_trip();
    void transform_forms_data();
    void transform_forms();
    void wrong_types_read_as_missing();
    void kind_keys_and_unknown_keys_kept();
    void content_tag_map();
};

void tst_ItemRecords::common_keys_round_trip()
{
    const ordered_json stored = ordered_json::parse(R"({
        "type": "RectItem", "id": "a1", "pos": [10.5, -4.0], "zValue": 3.0, "mode": "layout",
        "transform": [1.0, 0.0, 0.0, 0.0, 2.0, 0.0, 5.0, 6.0, 1.0],
        "fill_color": "#80ff0000", "outline_color": "#ff00ff00", "outline_width": 1.5, "outline_style": 2,
        "link": "scene-7", "locked": true, "rect": {"x": 0.0, "y": 0.0, "w": 40.0, "h": 20.0}})");
    const DesignerItemRecord record = DesignerItemRecord::from_dict(stored);
    QCOMPARE(record.type, QStringLiteral("RectItem"));
    QCOMPARE(*record.pos, QPointF(10.5, -4.0));
    QCOMPARE(*record.z_value, 3.0);
    // The first two of the eight hex digits are the alpha, so #80ff0000 is a half transparent red:
    // alpha 0x80, red 0xff.
    QCOMPARE(record.fill_color->alpha(), 0x80);
    QCOMPARE(record.fill_color->red(), 0xff);
    // The nine numbers go row by row, so 5 and 6 in the last row are the translation and 2 is the
    // vertical scale.
    QCOMPARE(*record.transform, QTransform(1, 0, 0, 0, 2, 0, 5, 6, 1));
    QCOMPARE(*record.outline_style, 2);
    QCOMPARE(*record.link, QStringLiteral("scene-7"));
    QVERIFY(record.locked);
    QCOMPARE(*record.rect, QRectF(0, 0, 40, 20));
    QCOMPARE(record.to_dict(), stored);
}

void tst_ItemRecords::transform_forms_data()
{
    QTest::addColumn<QByteArray>("transform");
    // Both rows describe one matrix. Its m12 of 0.25 and m21 of -0.25 differ in sign, so a reader
    // that swapped rows and columns would fail.
    QTest::newRow("nine numbers") << QByteArray("[0.5, 0.25, 0.0, -0.25, 0.5, 0.0, 7.0, 8.0, 1.0]");
    QTest::newRow("object") << QByteArray(R"({"m11": 0.5, "m12": 0.25, "m13": 0.0, "m21": -0.25, "m22": 0.5,
                                             "m23": 0.0, "m31": 7.0, "m32": 8.0, "m33": 1.0})");
}

void tst_ItemRecords::transform_forms()
{
    QFETCH(QByteArray, transform);
    ordered_json stored{{"type", "PathItem"}, {"id", "p"}, {"zValue", 0.0}};
    stored["transform"] = ordered_json::parse(transform.toStdString());
    const DesignerItemRecord record = DesignerItemRecord::from_dict(stored);
    QVERIFY(record.transform);
    QCOMPARE(*record.transform, QTransform(0.5, 0.25, 0, -0.25, 0.5, 0, 7, 8, 1));
    // Compared with the stored value itself, so an array has to come back as an array and an
    // object as an object.
    QCOMPARE(record.to_dict()["transform"], stored["transform"]);
}

void tst_ItemRecords::wrong_types_read_as_missing()
{
    const DesignerItemRecord record = DesignerItemRecord::from_dict(ordered_json::parse(R"({
        "type": "RectItem", "id": 5, "pos": "here", "zValue": "1", "transform": [1, 2, 3],
        "fill_color": "no colour", "outline_style": "dash", "rect": {"x": 0, "y": 0, "w": "wide", "h": 1}})"));
    QVERIFY(record.id.isEmpty());
    QVERIFY(!record.pos);
    QVERIFY(!record.z_value);
    QVERIFY(!record.transform);
    QVERIFY(!record.fill_color);
    QVERIFY(!record.outline_style);
    // Only w is unreadable, yet the whole rectangle counts as missing instead of loading with a
    // width of 0.
    QVERIFY(!record.rect);
    QVERIFY(!record.link);
    QVERIFY(!record.locked);
    QCOMPARE(record.mode, QStringLiteral("designer"));
    QCOMPARE(record.to_dict()["outline_style"], 1);  // a style that cannot be read is written solid
}

void tst_ItemRecords::kind_keys_and_unknown_keys_kept()
{
    const ordered_json stored = ordered_json::parse(R"({
        "type": "PathItem", "id": "s", "zValue": 1.0, "mode": "designer", "outline_style": 1,
        "raw_points": [{"pos": [1.0, 2.0], "handle_in": null, "handle_out": null},
                       {"pos": [3.0, 4.0], "handle_in": null, "handle_out": null}],
        "smoothness": 40, "html": "<p>kept</p>", "font": {"size": 12}, "name": "Stroke 1"})");
    const DesignerItemRecord record = DesignerItemRecord::from_dict(stored);
    QCOMPARE(*record.raw_points, (QList<QPointF>{{1, 2}, {3, 4}}));
    QCOMPARE(*record.smoothness, 40);
    QCOMPARE(*record.name, QStringLiteral("Stroke 1"));
    // The two are html and font; every other key of this record has a typed field and must not
    // land in extra as well.
    QCOMPARE(record.extra.size(), size_t(2));
    // raw_points holds bare points, so to_dict has to supply the null handles again for this to
    // match.
    QCOMPARE(record.to_dict(), stored);

    DesignerItemRecord filled;
    filled.type = QStringLiteral("FilledPathItem");
    filled.path = QList<PathElementRecord>{{0, 1, 2}, {2, 3, 4}, {3, 5, 6}, {3, 7, 8}};
    const ordered_json written = filled.to_dict();
    // The second element, {2, 3, 4}, is written with 2 as its type, 3 as x and 4 as y.
    QCOMPARE(written["path"][1], ordered_json({{"type", 2}, {"x", 3.0}, {"y", 4.0}}));
    QCOMPARE(DesignerItemRecord::from_dict(written).path, filled.path);
}

void tst_ItemRecords::content_tag_map()
{
    const ContentTag tag{QStringLiteral("c1"), QStringLiteral("l2")};
    QCOMPARE(tag.to_dict(), ordered_json({{"content_id", "c1"}, {"layer_id", "l2"}}));
    QCOMPARE(ContentTag::from_dict(tag.to_dict()), tag);
    // A bare string is valid JSON but no map, so no tag comes back.
    QVERIFY(!ContentTag::from_dict(ordered_json("c1")));
}

TORVEL_TEST_APPLESS_MAIN(tst_ItemRecords)
#include "tst_item_records.moc"
