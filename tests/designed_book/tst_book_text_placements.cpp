// Objective: the saved design tells where each dynamic text prints: on every page template of its
// content's layout that it touches (touching the edge counts), in millimetres from the page's
// corner, with its box, font, alignments, colour, spacings and z value; inside a frame it is
// placed from the frame's corner and scaled to the size the frame is placed at, unless the scale
// is out of all proportion.
#include "designed_book/book_text_placements.h"
#include "designed_book/designer_state_reader.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Positions and boxes in the design are in points, while the expected placements are in
// millimetres. The fixture multiplies by this factor, about 2.835, to state a length in
// millimetres, and dividing by it turns points back.
constexpr double MM = 72.0 / 25.4;  // points per millimetre

ordered_json box_json(double x, double y, double w, double h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }
ordered_json point_json(double x, double y) { return ordered_json::array({x, y}); }

// The page sits at y = 0 with its corner at `x` points, but its size is counted in `unit`, so 6 ×
// 9 "in" covers 432 × 648 points. The id differs from the name on purpose of the lookup: the
// layouts below refer to pages by name, not by "id-…".
ordered_json sized_page(const char* name, double x, const char* unit, double width, double height)
{
    return {{"type", "PageItem"}, {"id", std::string("id-") + name}, {"pos", point_json(x, 0)},  {"zValue", 0},
            {"unit", unit},       {"logical_width", width},          {"logical_height", height}, {"name", name}};
}

// `id` doubles as the template text. Font, alignments and spacings are left out, so an item that
// doesn't add them shows which defaults the reader fills in.
ordered_json placed_text_item(const char* id, ordered_json at, ordered_json box)
{
    return {{"type", "DynamicTextItem"}, {"id", id},       {"pos", std::move(at)},     {"zValue", 0},
            {"rect", std::move(box)},    {"template", id}, {"fill_color", "#ff000000"}};
}

// Pages "Left" (6 × 9 in at 0,0) and "Right" (148 × 210 mm at 1000,0) in the layout of the
// content "Interior"; the frame "map", drawn 50 × 25 mm at 2000,2000; a cover with no texts.
ordered_json placed_design()
{
    // 72 points right of the corner of "Right" and 36 down, with a box of 144 × 36 points.
    ordered_json styled = placed_text_item("styled", point_json(1000 + 72, 36), box_json(0, 0, 144, 36));
    styled["font_family"] = "";
    styled["font_size"] = 9;
    styled["h_align"] = "center";
    styled["v_align"] = "bottom";
    // The alpha comes first in this notation: 80 is 128 of 255, followed by pure red.
    styled["fill_color"] = "#80ff0000";
    styled["zValue"] = 3;
    styled["line_spacing"] = 1.5;
    styled["char_spacing"] = 0.1;
    // Placed 10 mm right and 5 mm down from the frame's corner at 2000,2000. No page reaches that
    // spot, so this text must turn up for the frame only.
    ordered_json in_frame =
        placed_text_item("in-frame", point_json(2000 + 10 * MM, 2000 + 5 * MM), box_json(0, 0, 20 * MM, 5 * MM));
    in_frame["font_size"] = 10;
    ordered_json frame = {{"type", "FrameItem"}, {"id", "f1"},    {"pos", point_json(2000, 2000)},
                          {"zValue", 0},         {"name", "map"}, {"rect", box_json(0, 0, 50 * MM, 25 * MM)}};
    // On "Left", "offset-box" covers 0 to 72 points once its rectangle's own -10 is added to its
    // position. "touching" runs from x = -72 to exactly 0, sharing just the page's left edge.
    // "far-away" meets neither a page nor the frame.
    ordered_json items = {sized_page("Left", 0, "in", 6, 9),
                          sized_page("Right", 1000, "mm", 148, 210),
                          sized_page("Cover", 5000, "mm", 100, 100),
                          frame,
                          styled,
                          placed_text_item("offset-box", point_json(10, 10), box_json(-10, -10, 72, 72)),
                          placed_text_item("touching", point_json(-72, 0), box_json(0, 0, 72, 20)),
                          placed_text_item("far-away", point_json(9000, 9000), box_json(0, 0, 10, 10)),
                          in_frame};
    // Every text belongs to "Interior", including those that touch nothing, so a text missing from
    // a result was dropped for its position and not for its content.
    ordered_json refs = ordered_json::array();
    for (const char* id : {"styled", "offset-box", "touching", "far-away", "in-frame"})
        refs.push_back({{"item_id", id}, {"layer_id", "l1"}});
    // Contents point to layouts by id, layouts to pages and frames by name. Both "page" and
    // "spread" entries count as page templates. The content "Cover" has no "items" key at all,
    // which the reader has to accept.
    return {{"items", items},
            {"content_manager",
             {{"contents",
               {{{"id", "c1"}, {"name", "Interior"}, {"layout_id", "L1"}, {"items", refs}},
                {{"id", "c2"}, {"name", "Cover"}, {"layout_id", "L2"}}}}}},
            {"layout_manager",
             {{"layouts",
               {{{"id", "L1"},
                 {"items",
                  {{{"type", "page"}, {"item_id", "Left"}},
                   {{"type", "spread"}, {"item_id", "Right"}},
                   {{"type", "frame"}, {"item_id", "map"}}}}},
                {{"id", "L2"}, {"items", {{{"type", "page"}, {"item_id", "Cover"}}}}}}}}}};
}

// Keeps the order of the placements, so comparing the ids checks the order as well as the
// selection.
QStringList placement_ids(const QList<DtiPlacement>& placements)
{
    QStringList ids;
    for (const DtiPlacement& placement : placements)
        ids.append(placement.item_id);
    return ids;
}

// The tolerance is absolute, in millimetres, because several expected coordinates are 0, where a
// relative comparison would be of no use.
bool boxes_match(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6 && std::abs(a.width() - b.width()) < 1e-6
           && std::abs(a.height() - b.height()) < 1e-6;
}

}  // namespace

class tst_BookTextPlacements : public QObject {
    Q_OBJECT
private slots:
    void pages_hold_the_texts_that_touch_them();
    void positions_in_millimetres_data();
    void positions_in_millimetres();
    void record_fields_carry_over();
    void frame_placements_scale_data();
    void frame_placements_scale();
    void unknown_frame_or_content_places_nothing();
};

void tst_BookTextPlacements::pages_hold_the_texts_that_touch_them()
{
    // The result is keyed by content name and page name. The frame in the same layout adds no
    // entry here.
    const auto placements = _scan_dti_placements(DesignerState::from_dict(placed_design()));
    QCOMPARE(placements.size(), 2);  // the cover has no texts, so no entry
    QCOMPARE(placement_ids(placements.value({"Interior", "Left"})), (QStringList{"offset-box", "touching"}));
    QCOMPARE(placement_ids(placements.value({"Interior", "Right"})), QStringList{"styled"});
}

void tst_BookTextPlacements::positions_in_millimetres_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QRectF>("box_mm");
    // 1072 - 1000 = 72 points, which is 25.4 mm, and 36 points are 12.7 mm. The box of 144 × 36
    // points becomes 50.8 × 12.7 mm.
    QTest::newRow("an inch in from a millimetre page") << "Right"
                                                       << "styled" << QRectF(25.4, 12.7, 50.8, 12.7);
    QTest::newRow("the box's own offset counts") << "Left"
                                                 << "offset-box" << QRectF(0, 0, 25.4, 25.4);
    // The text starts left of the page, so its x is negative: the box is reported whole and not
    // clipped to the page.
    QTest::newRow("touching from outside") << "Left"
                                           << "touching" << QRectF(-25.4, 0, 25.4, 20 / MM);
}

void tst_BookTextPlacements::positions_in_millimetres()
{
    QFETCH(QString, page);
    QFETCH(QString, item);
    QFETCH(QRectF, box_mm);
    const auto placements = _scan_dti_placements(DesignerState::from_dict(placed_design()));
    // Returns at the matching text, so the failure at the end is reached only when the page lacks
    // it.
    for (const DtiPlacement& placement : placements.value({"Interior", page}))
        if (placement.item_id == item) {
            QVERIFY2(boxes_match(placement.box_mm, box_mm), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                           .arg(placement.box_mm.x())
                                                                           .arg(placement.box_mm.y())
                                                                           .arg(placement.box_mm.width())
                                                                           .arg(placement.box_mm.height())));
            return;
        }
    QFAIL("the text is not on the page");
}

void tst_BookTextPlacements::record_fields_carry_over()
{
    const auto placements = _scan_dti_placements(DesignerState::from_dict(placed_design()));
    // `value(0)` yields a default placement if the list is empty, so a missing text fails the
    // comparisons instead of reading out of bounds.
    const DtiPlacement styled = placements.value({"Interior", "Right"}).value(0);
    QCOMPARE(styled.templ, QStringLiteral("styled"));
    QCOMPARE(styled.font_family, QStringLiteral("Arial"));  // empty in the record
    QCOMPARE(styled.font_size, 9.0);
    QCOMPARE(styled.h_align, QStringLiteral("center"));
    QCOMPARE(styled.v_align, QStringLiteral("bottom"));
    QCOMPARE(styled.color, QColor(255, 0, 0, 128));
    QCOMPARE(styled.z_value, 3.0);
    QCOMPARE(styled.line_spacing, 1.5);
    QCOMPARE(styled.char_spacing, 0.1);
    // The first text on "Left" is "offset-box", which sets none of the fields compared below:
    // these are the defaults.
    const DtiPlacement plain = placements.value({"Interior", "Left"}).value(0);
    QCOMPARE(plain.font_size, 12.0);
    QCOMPARE(plain.h_align, QStringLiteral("left"));
    QCOMPARE(plain.v_align, QStringLiteral("top"));
    QCOMPARE(plain.line_spacing, 1.0);
    QCOMPARE(plain.char_spacing, 0.0);
}

void tst_BookTextPlacements::frame_placements_scale_data()
{
    QTest::addColumn<double>("width_mm");
    QTest::addColumn<double>("height_mm");
    QTest::addColumn<QRectF>("box_mm");
    QTest::addColumn<double>("font_size");
    QTest::addColumn<bool>("out_of_range");
    QTest::newRow("as drawn") << 50.0 << 25.0 << QRectF(10, 5, 20, 5) << 10.0 << false;
    // A target size of zero means no scaling, not a box shrunk to nothing.
    QTest::newRow("no target size") << 0.0 << 0.0 << QRectF(10, 5, 20, 5) << 10.0 << false;
    QTest::newRow("twice as large") << 100.0 << 50.0 << QRectF(20, 10, 40, 10) << 20.0 << false;
    // The scale is 100 / 50 = 2 across and 25 / 25 = 1 down. x and width double, y and height
    // stay, and the font takes the smaller factor and remains at 10.
    QTest::newRow("twice as wide: fonts by the smaller") << 100.0 << 25.0 << QRectF(20, 5, 40, 5) << 10.0 << false;
    QTest::newRow("half as large") << 25.0 << 12.5 << QRectF(5, 2.5, 10, 2.5) << 5.0 << false;
    // 5000 / 50 gives a factor of 100 across, upon which both axes fall back to 1 and the box
    // stays as drawn.
    QTest::newRow("out of proportion") << 5000.0 << 25.0 << QRectF(10, 5, 20, 5) << 10.0 << true;
}

void tst_BookTextPlacements::frame_placements_scale()
{
    QFETCH(double, width_mm);
    QFETCH(double, height_mm);
    QFETCH(QRectF, box_mm);
    QFETCH(double, font_size);
    QFETCH(bool, out_of_range);
    const DesignerState state = DesignerState::from_dict(placed_design());
    // Has to be announced before the call that warns. QtTest also fails the test if the message
    // never comes, so this checks the warning and its exact wording.
    if (out_of_range)
        QTest::ignoreMessage(QtWarningMsg, "Frame 'map' scale factors out of range (sx=100.000 sy=1.000); using 1.0");
    FramePlacementCache cache(state);
    const QList<DtiPlacement> placements = cache.placements("Interior", "map", width_mm, height_mm);
    // Ends the test on a mismatch, so `placements[0]` below exists.
    QCOMPARE(placement_ids(placements), QStringList{"in-frame"});
    QVERIFY(boxes_match(placements[0].box_mm, box_mm));
    QCOMPARE(placements[0].font_size, font_size);
    // Asked again, the same placements come from the cache.
    QCOMPARE(&cache.placements("Interior", "map", width_mm, height_mm),
             &cache.placements("Interior", "map", width_mm, height_mm));
}

void tst_BookTextPlacements::unknown_frame_or_content_places_nothing()
{
    const DesignerState state = DesignerState::from_dict(placed_design());
    QVERIFY(_scan_dti_placements_for_frame(state, "Interior", "nowhere", 50, 25).isEmpty());
    // Both names exist, but the layout of "Cover" doesn't hold the frame and the content has no
    // texts.
    QVERIFY(_scan_dti_placements_for_frame(state, "Cover", "map", 50, 25).isEmpty());
    QVERIFY(_scan_dti_placements_for_frame(state, "Missing", "map", 50, 25).isEmpty());
}

// The class is declared in a .cpp file, so moc's output has to be included after it.
TORVEL_TEST_GUILESS_MAIN(tst_BookTextPlacements)
#include "tst_book_text_placements.moc"
