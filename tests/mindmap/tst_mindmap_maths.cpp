// Objective: the mind map's plain arithmetic and records: wheel, trackpad and pinch zoom steps
// and their limits, the touch centroid, the connector's curve, the cut of long bubble titles,
// and the lenient reading and exact writing of `bubbles_data` and `bubbles_view_state`.
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_maths.h"
#include "model/project.h"
#include "support/test_main.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Calls the zoom, curve, title and record functions directly and compares what they return, with
// no window built. A slot ending in `_data` fills a table, and QtTest runs the slot of the same
// name once for each row, which reads its columns with QFETCH. Where a function returns an
// optional, the row also says whether a value is expected. The record tests build JSON in memory,
// change it through one access path and read it back through another, so both must agree on the
// format. No state is shared between slots.
class tst_MindmapMaths : public QObject {
    Q_OBJECT
private slots:
    void ctrl_wheel_zoom_data();
    void ctrl_wheel_zoom();
    void notch_and_pinch_zoom();
    void trackpad_jitter_is_ignored();
    void touch_centroid_is_the_mean();
    void connector_leaves_sideways_and_arrives_from_above();
    void long_titles_are_cut_data();
    void long_titles_are_cut();
    void stored_positions_data();
    void stored_positions();
    void writing_keeps_other_keys();
    void entries_by_id_write_as_the_record_does_data();
    void entries_by_id_write_as_the_record_does();
    void entries_by_id_find_object_entries_only();
    void pruning_keeps_only_live_ids();
    void pruning_keeps_the_entries_of_every_object();
    void view_state_data();
    void view_state();
};

void tst_MindmapMaths::ctrl_wheel_zoom_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("factor");  // 0: no zoom
    // The exponent is angle / 240, so 120 gives 1.5^0.5, about 1.22, and a full 240 gives 1.5.
    QTest::newRow("one notch up") << 120 << 0 << std::pow(1.5, 0.5);
    QTest::newRow("one notch down") << -120 << 0 << std::pow(1.5, -0.5);
    // Pixels use the same divisor but count only when the angle is 0: 60 / 240 gives 1.5^0.25,
    // about 1.11.
    QTest::newRow("pixel delta when no angle") << 0 << 60 << std::pow(1.5, 0.25);
    QTest::newRow("angle wins over pixels") << 240 << 10 << 1.5;
    // 2400 / 240 would give 1.5^10, about 57.7, so the step stops at 2.0; the opposite spin stops
    // at 0.5.
    QTest::newRow("huge spin clamped up") << 2400 << 0 << 2.0;
    QTest::newRow("huge spin clamped down") << -2400 << 0 << 0.5;
    QTest::newRow("no motion") << 0 << 0 << 0.0;
}

void tst_MindmapMaths::ctrl_wheel_zoom()
{
    QFETCH(int, angle);
    QFETCH(int, pixels);
    QFETCH(double, factor);
    const std::optional<double> zoom = ctrl_wheel_zoom_factor(angle, pixels);
    // A factor of 0 in the row stands for an empty optional, since a real zoom factor is above 0.
    QCOMPARE(zoom.has_value(), factor != 0.0);
    if (zoom)
        QVERIFY2(std::abs(*zoom - factor) < 1e-9, qPrintable(QString::number(*zoom)));
}

void tst_MindmapMaths::notch_and_pinch_zoom()
{
    // One notch multiplies by 1.15 and the opposite notch divides by it, so a notch up and a notch
    // down cancel out.
    QCOMPARE(wheel_notch_zoom_factor(120).value(), 1.15);
    QCOMPARE(wheel_notch_zoom_factor(-120).value(), 1.0 / 1.15);
    QVERIFY(!wheel_notch_zoom_factor(0));
    QCOMPARE(pinch_zoom_factor(1.1).value(), 1.1);
    // A pinch factor passes through between 0.5 and 2.0 and is clamped outside that range.
    QCOMPARE(pinch_zoom_factor(5.0).value(), 2.0);
    QCOMPARE(pinch_zoom_factor(0.1).value(), 0.5);
    // Factors that are zero, negative, infinite or NaN give no zoom at all. They must be rejected
    // before the clamp, which would turn 0 into 0.5 and infinity into 2.0.
    QVERIFY(!pinch_zoom_factor(0.0));
    QVERIFY(!pinch_zoom_factor(-1.0));
    QVERIFY(!pinch_zoom_factor(std::numeric_limits<double>::infinity()));
    QVERIFY(!pinch_zoom_factor(std::numeric_limits<double>::quiet_NaN()));
}

void tst_MindmapMaths::trackpad_jitter_is_ignored()
{
    // The two axes are not added up: 1 and 1.5 make 2.5, yet this is no pan, while 2 on a single
    // axis is.
    QVERIFY(!is_trackpad_pan({1, -1.5}));
    QVERIFY(is_trackpad_pan({0, 2}));
    QVERIFY(is_trackpad_pan({-3, 0}));
}

void tst_MindmapMaths::touch_centroid_is_the_mean()
{
    // No touches give the origin, so the mean must not divide by a count of zero.
    QCOMPARE(touch_centroid({}), QPointF());
    QCOMPARE(touch_centroid({{10, 20}}), QPointF(10, 20));
    // Each axis has its own mean: x is (0 + 10 + 20) / 3 = 10 and y is (0 + 0 + 30) / 3 = 10.
    QCOMPARE(touch_centroid({{0, 0}, {10, 0}, {20, 30}}), QPointF(10, 10));
}

void tst_MindmapMaths::connector_leaves_sideways_and_arrives_from_above()
{
    const QPainterPath path = connector_path({0, 0}, {100, 200});
    // QPainterPath stores one cubic curve as four elements: the start, two control points and the
    // end.
    QCOMPARE(path.elementCount(), 4);
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(0, 0));
    // For a connector 100 across and 200 down, the first control point lies 40 across and 20 down
    // from the start, so the curve sets off more sideways than down. The second lies the same
    // distances back from the end.
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(40, 20));
    QCOMPARE(QPointF(path.elementAt(2)), QPointF(60, 180));
    QCOMPARE(QPointF(path.elementAt(3)), QPointF(100, 200));
}

void tst_MindmapMaths::long_titles_are_cut_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("limit");
    // The limit is the longest title, in characters, that a bubble of this radius shows whole.
    QTest::newRow("book") << 119.0 << 117;
    QTest::newRow("act") << 95.0 << 93;
    QTest::newRow("chapter") << 76.0 << 75;
    QTest::newRow("scene") << 62.0 << 60;
}

void tst_MindmapMaths::long_titles_are_cut()
{
    QFETCH(double, radius);
    QFETCH(int, limit);
    const QString fits(limit, QLatin1Char('a'));
    QCOMPARE(truncated_bubble_title(fits, radius), fits);
    // One character too many costs two letters, because the ellipsis takes a place within the
    // limit: at radius 119, 118 characters become 116 letters and the ellipsis, 117 in all.
    const QString cut = truncated_bubble_title(fits + QLatin1Char('b'), radius);
    QCOMPARE(cut.size(), limit);
    QCOMPARE(cut, QString(limit - 1, QLatin1Char('a')) + QChar(0x2026));
}

void tst_MindmapMaths::stored_positions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("both") << R"({"x": 10.5, "y": -4})" << true << QPointF(10.5, -4);
    // One known key is enough for an entry to count as placed, and a missing coordinate reads as
    // 0.
    QTest::newRow("x only reads y as 0") << R"({"x": 7, "hidden_children": true})" << true << QPointF(7, 0);
    QTest::newRow("flag only reads the origin") << R"({"hidden_children": true})" << true << QPointF(0, 0);
    QTest::newRow("empty entry") << R"({})" << false << QPointF();
    // Text where a number belongs rejects the whole entry, although y is valid here.
    QTest::newRow("text x") << R"({"x": "10", "y": 3})" << false << QPointF();
    QTest::newRow("not an object") << R"([1, 2])" << false << QPointF();
    QTest::newRow("missing") << "" << false << QPointF();
}

void tst_MindmapMaths::stored_positions()
{
    QFETCH(QString, entry);
    QFETCH(bool, found);
    QFETCH(QPointF, position);
    ordered_json data = ordered_json::object();
    // An empty row text leaves `n1` out of the record, so the reader meets a missing key; parsing
    // empty text would throw.
    if (!entry.isEmpty())
        data["n1"] = ordered_json::parse(entry.toStdString());
    const std::optional<QPointF> read = read_bubble_position(data, QStringLiteral("n1"));
    QCOMPARE(read.has_value(), found);
    if (read)
        QCOMPARE(*read, position);
}

void tst_MindmapMaths::writing_keeps_other_keys()
{
    ordered_json data = ordered_json::parse(R"({"c1": {"hidden_children": true, "note": "kept"}, "bad": 5})");
    // The last argument is stored as `parent_scene_id`. The flag and the note already in the entry
    // must outlive the write.
    write_bubble_position(data, QStringLiteral("c1"), {3, 4}, QStringLiteral("s9"));
    QCOMPARE(data["c1"]["note"], "kept");
    QCOMPARE(data["c1"]["x"], 3.0);
    QCOMPARE(data["c1"]["parent_scene_id"], "s9");
    QVERIFY(read_bubble_hidden(data, QStringLiteral("c1")));
    // Unhiding removes the key instead of storing false.
    write_bubble_hidden(data, QStringLiteral("c1"), false);
    QVERIFY(!data["c1"].contains("hidden_children"));
    write_bubble_hidden(data, QStringLiteral("bad"), true);  // a broken entry is replaced
    QVERIFY(read_bubble_hidden(data, QStringLiteral("bad")));
    // An empty id is ignored, so no entry appears under an empty key.
    write_bubble_position(data, QString(), {1, 1});
    QVERIFY(!data.contains(""));

    // The scene a card stood under is stamped only where it is missing.
    stamp_parent_scene_id(data, QStringLiteral("c1"), QStringLiteral("other"));
    QCOMPARE(data["c1"]["parent_scene_id"], "s9");
    data["c2"] = ordered_json::parse(R"({"x": 1, "y": 2})");
    stamp_parent_scene_id(data, QStringLiteral("c2"), QStringLiteral("s3"));
    QCOMPARE(data["c2"]["parent_scene_id"], "s3");
    QCOMPARE(data["c2"]["x"], 1);
    // Stamping an id that has no entry must not create one.
    stamp_parent_scene_id(data, QStringLiteral("none"), QStringLiteral("s3"));
    QVERIFY(!data.contains("none"));
}

// Objective: a pass through the entries by id leaves the very record, key order and all, that
// writing each place through the record itself leaves: existing entries keep their place and
// other keys, a broken entry is replaced, new ones follow in the order written, and a place
// written twice is one entry.
void tst_MindmapMaths::entries_by_id_write_as_the_record_does_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("empty record") << "{}" << QStringList{"a", "b", "c"};
    QTest::newRow("not an object") << "[1]" << QStringList{"a"};
    QTest::newRow("existing kept in place")
        << R"({"b": {"hidden_children": true}, "a": {"x": 1, "y": 2}})" << QStringList{"a", "new", "b"};
    QTest::newRow("broken entry replaced") << R"({"a": 5, "z": {}})" << QStringList{"z", "a"};
    // Each id is written twice: `n` ends at (2, -2) under s2 and `a` at (3, -3) under s3. `a`
    // still comes first, because it was in the record before.
    QTest::newRow("written twice") << R"({"a": {}})" << QStringList{"n", "a", "n", "a"};
}

void tst_MindmapMaths::entries_by_id_write_as_the_record_does()
{
    QFETCH(QString, record);
    QFETCH(QStringList, ids);
    ordered_json by_record = ordered_json::parse(record.toStdString());
    // Both copies start equal. The index writes straight into `by_index`, which therefore has to
    // outlive `entries`.
    ordered_json by_index = by_record;
    BubbleEntries entries(by_index);
    for (int i = 0; i < ids.size(); ++i) {
        // Place and scene come from the loop index, so a lost or swapped write shows up in the
        // comparison.
        const QPointF place(i, -i);
        const QString scene = QStringLiteral("s%1").arg(i);
        write_bubble_position(by_record, ids[i], place, scene);
        set_bubble_entry_position(entries.entry_for(ids[i]), place, scene);
    }
    // The dumped texts are compared, so the order of the keys counts as well as their values.
    QCOMPARE(QString::fromStdString(by_index.dump()), QString::fromStdString(by_record.dump()));
    // The index must also find the entries it added itself after it was built.
    for (const QString& id : ids)
        QCOMPARE(bubble_entry_position(entries.find(id)), read_bubble_position(by_record, id));
}

// Objective: the entries by id find what the record's own readers find, and nothing for a key that
// holds no object or is missing; a stamp leaves a scene already named.
void tst_MindmapMaths::entries_by_id_find_object_entries_only()
{
    ordered_json data =
        ordered_json::parse(R"({"a": {"x": 3, "hidden_children": true}, "b": [1], "c": {"parent_scene_id": "s1"}})");
    const BubbleEntries entries(data);
    QVERIFY(entries.find(QStringLiteral("a")));
    QCOMPARE(bubble_entry_position(entries.find(QStringLiteral("a"))), std::optional<QPointF>(QPointF(3, 0)));
    QVERIFY(bubble_entry_hidden(entries.find(QStringLiteral("a"))));
    QVERIFY(!entries.find(QStringLiteral("b")));
    QVERIFY(!entries.find(QStringLiteral("missing")));
    // The flag reader accepts the empty result of a failed find and answers false, so a caller
    // needs no check of its own.
    QVERIFY(!bubble_entry_hidden(entries.find(QStringLiteral("missing"))));
    // The index is const, yet an entry it finds can be changed, and the change lands in `data`,
    // where the last check reads it.
    stamp_bubble_entry_scene(*entries.find(QStringLiteral("c")), QStringLiteral("other"));
    stamp_bubble_entry_scene(*entries.find(QStringLiteral("a")), QStringLiteral("s2"));
    QCOMPARE(bubble_entry_parent_scene_id(entries.find(QStringLiteral("c"))), std::optional<QString>("s1"));
    QCOMPARE(read_parent_scene_id(data, QStringLiteral("a")), std::optional<QString>("s2"));
}

void tst_MindmapMaths::pruning_keeps_only_live_ids()
{
    ordered_json data = ordered_json::parse(R"({"a": {"x": 1}, "gone": {"x": 2}, "b": {}})");
    // An id without an entry is passed over and gets none, while an empty entry under a live id
    // stays.
    prune_bubble_entries(data, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("never stored")});
    QCOMPARE(QString::fromStdString(data.dump()), QStringLiteral(R"({"a":{"x":1},"b":{}})"));
}

// The entries of a project's book, act, chapter, scene and card stay, wherever the object stands;
// an entry whose object is gone goes.
void tst_MindmapMaths::pruning_keeps_the_entries_of_every_object()
{
    Project project;
    // A new Project already holds a book with an act, a chapter and a scene, so these first
    // elements exist without being added.
    const std::shared_ptr<Chapter> chapter = project.books[0]->acts[0]->chapters[0];
    auto card = std::make_shared<Card>(QStringLiteral("a card"), QStringList(), 0);
    chapter->scenes[0]->cards.append(card);
    auto last = std::make_shared<Scene>(QStringLiteral("Last"));
    chapter->scenes.append(last);
    // The ids stand in the order their entries are written below, since the final comparison
    // checks order too. The first scene gets no entry, but the card under it does.
    const QStringList kept{project.books[0]->id, project.books[0]->acts[0]->id, chapter->id, card->id, last->id};
    for (const QString& id : kept + QStringList{QStringLiteral("gone")})
        project.bubbles_data[id.toStdString()] = ordered_json{{"x", 1}};
    prune_orphan_positions(project);
    QStringList left;
    for (auto it = project.bubbles_data.begin(); it != project.bubbles_data.end(); ++it)
        left.append(QString::fromStdString(it.key()));
    QCOMPARE(left, kept);
}

void tst_MindmapMaths::view_state_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("has_centre");
    QTest::newRow("full") << R"({"zoom": 1.5, "center_x": 10, "center_y": -20})" << true << 1.5 << true;
    QTest::newRow("zoom only") << R"({"zoom": 0.75})" << true << 0.75 << false;
    // A negative zoom is read as 1.0, and the centre beside it is still used.
    QTest::newRow("negative zoom") << R"({"zoom": -2, "center_x": 1, "center_y": 1})" << true << 1.0 << true;
    // A centre needs both coordinates. Half of one is dropped, but the record still counts as
    // found, with the zoom at 1.0.
    QTest::newRow("half a centre") << R"({"center_x": 5})" << true << 1.0 << false;
    QTest::newRow("empty") << R"({})" << false << 0.0 << false;
    QTest::newRow("not an object") << R"("zoom")" << false << 0.0 << false;
}

void tst_MindmapMaths::view_state()
{
    QFETCH(QString, record);
    QFETCH(bool, found);
    QFETCH(double, zoom);
    QFETCH(bool, has_centre);
    const std::optional<MindmapViewState> state = read_view_state(ordered_json::parse(record.toStdString()));
    QCOMPARE(state.has_value(), found);
    // Rows without a state stop here, so the 0.0 in their zoom column is not compared.
    if (!state)
        return;
    QCOMPARE(state->zoom, zoom);
    QCOMPARE(state->centre.has_value(), has_centre);
    // What is written reads back the same.
    const ordered_json written = view_state_record(2.5, {3, 4});
    QCOMPARE(read_view_state(written)->zoom, 2.5);
    QCOMPARE(*read_view_state(written)->centre, QPointF(3, 4));
}

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// at its end.
TORVEL_TEST_GUILESS_MAIN(tst_MindmapMaths)
#include "tst_mindmap_maths.moc"
