// Objective: the mind map's layout arithmetic on plain snapshots: the fans of new children, the
// first place of a node among obstacles, rings of children sized by their subtrees, the judging
// of overlaps and crossings with its branch offenders, the refinement passes, Auto-Arrange of one
// and two books, the fan direction of a tidied branch, card grids and their corner search, the
// stacking of cards and the relaxing of overlaps. Every result is deterministic.
#include "polar_point.h"

#include "mindmap/card_grid.h"
#include "mindmap/free_spot_search.h"
#include "mindmap/mindmap_layout.h"
#include "mindmap/node_relaxing.h"
#include "support/test_main.h"

#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

struct Row {
    const char* level;
    int parent;
    QPointF position;
    double card_height = 55;
    int card_order = 0;
};

// A snapshot of the rows in order, each named n0, n1, ... after its index.
MapSnapshot map_of(const QList<Row>& rows)
{
    MapSnapshot map;
    for (int index = 0; index < rows.size(); ++index) {
        LayoutNode node;
        node.id = QStringLiteral("n%1").arg(index);
        node.level = QString::fromLatin1(rows[index].level);
        node.parent = rows[index].parent;
        node.position = rows[index].position;
        node.card_height = rows[index].card_height;
        node.card_order = rows[index].card_order;
        map.nodes.append(node);
        if (node.parent < 0)
            map.roots.append(index);
        else
            map.nodes[node.parent].children.append(index);
    }
    return map;
}

bool near(QPointF a, QPointF b, double tolerance = 1e-6) { return QLineF(a, b).length() < tolerance; }

// The book, two acts and a chapter under each: the shape of the judging table.
MapSnapshot two_branches(QPointF x1, QPointF y1)
{
    return map_of(
        {{"Book", -1, {0, 0}}, {"Act", 0, {-500, 0}}, {"Act", 0, {500, 0}}, {"Chapter", 1, x1}, {"Chapter", 2, y1}});
}

PositionMap all_places(const MapSnapshot& map)
{
    PositionMap positions = map.no_positions();
    for (int index = 0; index < map.size(); ++index)
        positions[index] = map[index].position;
    return positions;
}

}  // namespace

class tst_MindmapLayout : public QObject {
    Q_OBJECT
private slots:
    void fan_windows_data();
    void fan_windows();
    void fan_distance_and_angles();
    void first_place_of_a_child_data();
    void first_place_of_a_child();
    void first_place_keeps_clear_of_obstacles();
    void free_spot_search_data();
    void free_spot_search();
    void reserved_spots_are_kept_clear();
    void movers_data();
    void movers();
    void next_child_data();
    void next_child();
    void ring_sectors_follow_the_subtrees();
    void crowded_ring_moves_out_as_a_whole();
    void judging_data();
    void judging();
    void refinement_keeps_the_best_pass();
    void refinement_stops_at_a_clean_pass();
    void auto_arrange_puts_four_acts_round_the_clock();
    void auto_arrange_stacks_books();
    void tidy_fans_toward_the_emptiest_direction();
    void card_grid_slots_data();
    void card_grid_slots();
    void grid_corner_search_data();
    void grid_corner_search();
    void grids_laid_out_together_never_overlap();
    void stacked_column_keeps_scenes_together();
    void relaxing_parts_coincident_nodes();
    void relaxing_leaves_books_and_fixed_nodes_alone();
    void relaxing_spreads_a_long_crowded_row();
    void relax_strength_settings();
};

void tst_MindmapLayout::fan_windows_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("root");
    QTest::addColumn<double>("window");
    QTest::newRow("one child") << 1 << true << 0.0;
    QTest::newRow("book, two") << 2 << true << PI;
    QTest::newRow("book, three") << 3 << true << 4 * PI / 3;
    QTest::newRow("book, five") << 5 << true << 2 * PI - 2 * PI / 5;
    QTest::newRow("two") << 2 << false << PI / 2;
    QTest::newRow("three") << 3 << false << 2 * PI / 3;
    QTest::newRow("four") << 4 << false << PI;
    QTest::newRow("five") << 5 << false << 7 * PI / 6;
    QTest::newRow("nine") << 9 << false << 5 * PI / 4;
}

void tst_MindmapLayout::fan_windows()
{
    QFETCH(int, n);
    QFETCH(bool, root);
    QFETCH(double, window);
    QCOMPARE(_adaptive_fan_window(n, root), window);
}

void tst_MindmapLayout::fan_distance_and_angles()
{
    QCOMPARE(_adaptive_fan_distance(200, 5), 200.0);
    QCOMPARE(_adaptive_fan_distance(200, 6), 200 * 1.06);
    QCOMPARE(_adaptive_fan_distance(200, 40), 200 * 1.6);  // never more than 60 % further
    QCOMPARE(_fan_angle_for_child(0, 1, 0.3, PI), 0.3);
    QCOMPARE(_fan_angle_for_child(0, 3, 0, PI / 2), -PI / 4);
    QCOMPARE(_fan_angle_for_child(1, 3, 0, PI / 2), 0.0);
    QCOMPARE(_fan_angle_for_child(2, 3, 0, PI / 2), PI / 4);
}

void tst_MindmapLayout::first_place_of_a_child_data()
{
    QTest::addColumn<QList<double>>("siblings");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QPointF>("expected");
    // With nothing in the way the candidates at -pi/15 and +pi/15 tie, and the first wins.
    QTest::newRow("lone first act") << QList<double>{} << false << polar(-PI / 15, 350);
    // Blocked all round: the next wedge of the fan, sized by the siblings' masses.
    QTest::newRow("blocked, no siblings") << QList<double>{} << true << QPointF(350, 0);
    QTest::newRow("blocked, one sibling")
        << QList<double>{1.0} << true << polar(PI / 2, 350 * (1 + 0.08 * std::log(2.0)));
    QTest::newRow("blocked, light sibling counts a half")
        << QList<double>{0.1} << true
        << polar(-PI + PI / 2 + PI / 3 + (PI / 2 + 2 * PI / 3) / 2, 350 * (1 + 0.08 * std::log(1.5)));
}

void tst_MindmapLayout::first_place_of_a_child()
{
    QFETCH(QList<double>, siblings);
    QFETCH(bool, blocked);
    QFETCH(QPointF, expected);
    NewChildSetting setting;
    setting.parent_level = QStringLiteral("Book");
    setting.level = QStringLiteral("Act");
    setting.parent_is_root = true;
    setting.sibling_masses = siblings;
    ObstacleField obstacles;
    if (blocked)
        obstacles.add(QRectF(-5000, -5000, 10000, 10000));
    const QPointF place = initial_child_position(setting, obstacles, {});
    QVERIFY2(near(place, expected), qPrintable(QStringLiteral("%1, %2").arg(place.x()).arg(place.y())));
}

void tst_MindmapLayout::first_place_keeps_clear_of_obstacles()
{
    // A chapter under an act that points right; another chapter already stands straight out.
    NewChildSetting setting;
    setting.parent = QPointF(1000, 0);
    setting.parent_level = QStringLiteral("Act");
    setting.level = QStringLiteral("Chapter");
    setting.outward = 0;
    setting.sibling_masses = {1.0};
    ObstacleField obstacles;
    const QRectF sibling = square_around(QPointF(1350, 0), 96);
    obstacles.add(sibling, 7);
    obstacles.add(square_around(QPointF(1000, 0), 115), 3);  // the parent, looked past
    const QPointF place = initial_child_position(setting, obstacles, [](int owner) { return owner == 3; });
    QVERIFY(!square_around(place, 76).intersects(sibling));
    const double distance = QLineF(setting.parent, place).length();
    const double d = mass_scaled_distance(QStringLiteral("Act"), 1.0, 2.0);
    QVERIFY(std::abs(distance - d) < 1e-6 || std::abs(distance - 1.2 * d) < 1e-6
            || std::abs(distance - 1.5 * d) < 1e-6);
    // Within the window of 300 degrees round the outward direction, as far from the sibling as it
    // gets there: at one end of the window.
    QVERIFY2(std::abs(std::abs(direction_between(setting.parent, place)) - 5 * PI / 6) < 1e-9,
             qPrintable(QString::number(direction_between(setting.parent, place))));
}

void tst_MindmapLayout::free_spot_search_data()
{
    QTest::addColumn<QList<QPointF>>("scenes");  // scene bubbles standing round the centre
    QTest::addColumn<bool>("scenes_excluded");
    QTest::addColumn<QPointF>("expected");
    QList<QPointF> ring;
    for (int degrees = 0; degrees < 360; degrees += 30)
        ring.append(polar(degrees * PI / 180, 200));
    QTest::newRow("nothing there: straight ahead") << QList<QPointF>{} << false << QPointF(200, 0);
    QTest::newRow("ahead taken: turns to the nearest free side, less first")
        << QList<QPointF>{{200, 0}} << false << polar(-PI / 3, 200);
    QTest::newRow("excluded nodes are no obstacles") << QList<QPointF>{{200, 0}} << true << QPointF(200, 0);
    QTest::newRow("inner rings full: the outermost ring") << ring << false << QPointF(380, 0);
}

void tst_MindmapLayout::free_spot_search()
{
    QFETCH(QList<QPointF>, scenes);
    QFETCH(bool, scenes_excluded);
    QFETCH(QPointF, expected);
    QList<Row> rows{{"Chapter", -1, {0, 0}}};
    QSet<int> excluded{0};
    for (const QPointF& scene : scenes) {
        if (scenes_excluded)
            excluded.insert(int(rows.size()));
        rows.append({"Scene", 0, scene});
    }
    const MapSnapshot map = map_of(rows);
    const QPointF found = FreeSpotSearch(map, excluded).find_free_position_near({0, 0}, 0, 200);
    QVERIFY2(near(found, expected), qPrintable(QStringLiteral("%1, %2").arg(found.x()).arg(found.y())));
    // The same question always gets the same answer.
    QCOMPARE(FreeSpotSearch(map, excluded).find_free_position_near({0, 0}, 0, 200), found);
}

void tst_MindmapLayout::reserved_spots_are_kept_clear()
{
    const MapSnapshot map = map_of({{"Chapter", -1, {0, 0}}});
    FreeSpotSearch search(map, {0});
    search.reserve({200, 0});
    QVERIFY(near(search.find_free_position_near({0, 0}, 0, 200), polar(-PI / 3, 200)));
}

void tst_MindmapLayout::movers_data()
{
    QTest::addColumn<int>("case_number");
    QTest::addColumn<QList<QPointF>>("expected");
    // Book n0 at the centre, act n1 to its right; the act has no children yet.
    QTest::newRow("no siblings: away from the grandparent, past the movers' own children")
        << 0 << QList<QPointF>{{1050, 0}};
    QTest::newRow("the middle of the widest gap between the other children")
        << 1 << QList<QPointF>{QPointF(700, 0) + polar(-3 * PI / 4, 350)};
    QTest::newRow("two movers onto a bare book turn apart round their gaps")
        << 2 << QList<QPointF>{QPointF(3000, 0) + polar(-PI / 24, 350), QPointF(3000, 0) + polar(27 * PI / 24, 350)};
}

void tst_MindmapLayout::movers()
{
    QFETCH(int, case_number);
    QFETCH(QList<QPointF>, expected);
    QList<Row> rows{{"Book", -1, {0, 0}}, {"Act", 0, {700, 0}}, {"Act", 0, {0, 700}}};
    int target = 1;
    QList<int> moving;
    if (case_number == 0) {
        // A chapter of the other act, with a scene standing exactly where it will go.
        rows << Row{"Chapter", 2, {0, 1000}} << Row{"Scene", 3, {1050, 0}};
        moving = {3};
    } else if (case_number == 1) {
        rows << Row{"Chapter", 1, {1050, 0}} << Row{"Chapter", 1, {700, 350}} << Row{"Chapter", 2, {0, 1000}};
        moving = {5};
    } else {
        // Both acts move onto a second book that has no acts.
        rows << Row{"Book", -1, {3000, 0}};
        target = 3;
        moving = {1, 2};
    }
    const QList<QPointF> places = compute_mover_positions(map_of(rows), target, moving);
    QCOMPARE(places.size(), expected.size());
    for (int i = 0; i < places.size(); ++i)
        QVERIFY2(near(places[i], expected[i]),
                 qPrintable(QStringLiteral("mover %1 at %2, %3").arg(i).arg(places[i].x()).arg(places[i].y())));
}

void tst_MindmapLayout::next_child_data()
{
    QTest::addColumn<bool>("place_taken");
    QTest::addColumn<QPointF>("expected");
    // The third scene of a chapter whose act lies to its left: a third of the way round a fan of 120°.
    QTest::newRow("its place in the fan when free") << false << QPointF(1050, 0) + polar(PI / 3, 200);
    QTest::newRow("the next free turn when another bubble stands there")
        << true << QPointF(1050, 0) + polar(2 * PI / 3, 200);
}

void tst_MindmapLayout::next_child()
{
    QFETCH(bool, place_taken);
    QFETCH(QPointF, expected);
    QList<Row> rows{{"Book", -1, {0, 0}},
                    {"Act", 0, {700, 0}},
                    {"Chapter", 1, {1050, 0}},
                    {"Scene", 2, {1250, 0}},
                    {"Scene", 2, QPointF(1050, 0) + polar(-PI / 3, 200)},
                    {"Chapter", 1, {700, 400}}};
    if (place_taken)
        rows.append({"Scene", 5, QPointF(1050, 0) + polar(PI / 3, 200)});
    const QPointF found = next_child_position(map_of(rows), 2);
    QVERIFY2(near(found, expected), qPrintable(QStringLiteral("%1, %2").arg(found.x()).arg(found.y())));
    // A book's first child goes straight out to its right.
    QVERIFY(near(next_child_position(map_of({{"Book", -1, {0, 0}}}), 0), {350, 0}));
}

void tst_MindmapLayout::ring_sectors_follow_the_subtrees()
{
    // An act with a chapter of ten scenes and a chapter of one.
    QList<Row> rows{{"Act", -1, {0, 0}}, {"Chapter", 0, {}}, {"Chapter", 0, {}}};
    for (int i = 0; i < 10; ++i)
        rows.append({"Scene", 1, {}});
    rows.append({"Scene", 2, {}});
    const MapSnapshot map = map_of(rows);
    PositionMap positions = map.no_positions();
    ObstacleField obstacles;
    const double wedge = 4 * PI / 3;
    layout_subtree_by_mass(map, 0, QPointF(0, 0), wedge, 0, positions, obstacles, {});

    const QPointF big = *positions[1];
    const QPointF small = *positions[2];
    // Both on one ring, the standard distance of an act.
    QCOMPARE(QLineF(QPointF(0, 0), big).length(), 350.0);
    QCOMPARE(QLineF(QPointF(0, 0), small).length(), 350.0);
    // Sectors: 45 % shared equally, 55 % by visible leaves (ten to one).
    const double big_sector = 0.45 * wedge / 2 + 0.55 * wedge * 10 / 11;
    QVERIFY(std::abs(std::atan2(big.y(), big.x()) - (-wedge / 2 + big_sector / 2)) < 1e-9);
    QVERIFY(std::abs(std::atan2(small.y(), small.x()) - (-wedge / 2 + big_sector + (wedge - big_sector) / 2)) < 1e-9);
    // The ten scenes share one ring round their chapter, and the lone scene sits straight out.
    const double ring = QLineF(big, *positions[3]).length();
    for (int scene = 3; scene < 13; ++scene)
        QVERIFY(std::abs(QLineF(big, *positions[scene]).length() - ring) < 1e-6);
    QVERIFY(ring > 200);  // ten scenes need more room than the standard distance gives
    QCOMPARE(QLineF(small, *positions[13]).length(), 200.0);
    QVERIFY(std::abs(direction_between(small, *positions[13]) - direction_between(QPointF(0, 0), small)) < 1e-9);
}

void tst_MindmapLayout::crowded_ring_moves_out_as_a_whole()
{
    const MapSnapshot map = map_of({{"Chapter", -1, {0, 0}}, {"Scene", 0, {}}, {"Scene", 0, {}}});
    PositionMap positions = map.no_positions();
    ObstacleField obstacles;
    obstacles.add(square_around(QPointF(200, 0), 100));  // something where the ring would be
    layout_subtree_by_mass(map, 0, QPointF(0, 0), PI / 2, 0, positions, obstacles, {});
    // The ring would stand 222 out; it is pushed out twice as far, both scenes together.
    QCOMPARE(QLineF(QPointF(0, 0), *positions[1]).length(), 2 * 170 / (2 * std::sin(PI / 8)));
    QCOMPARE(QLineF(QPointF(0, 0), *positions[2]).length(), 2 * 170 / (2 * std::sin(PI / 8)));
    for (int scene : {1, 2})
        QVERIFY(!square_around(*positions[scene], 62 + 14).intersects(square_around(QPointF(200, 0), 100)));
}

void tst_MindmapLayout::judging_data()
{
    QTest::addColumn<QPointF>("x1");
    QTest::addColumn<QPointF>("y1");
    QTest::addColumn<int>("score");
    QTest::addColumn<QList<int>>("offenders");
    QTest::newRow("branches fanned apart") << QPointF(-600, 300) << QPointF(600, 300) << 0 << QList<int>{};
    QTest::newRow("branches crossing") << QPointF(600, 300) << QPointF(-600, 300) << 1 << QList<int>{1, 2};
    QTest::newRow("cousins overlapping") << QPointF(0, 400) << QPointF(20, 400) << 100 << QList<int>{1, 2};
    QTest::newRow("a child over its own parent") << QPointF(-480, 0) << QPointF(600, 300) << 0 << QList<int>{};
    QTest::newRow("a chapter on the other act") << QPointF(520, 10) << QPointF(500, -300) << 100 << QList<int>{1, 2};
}

void tst_MindmapLayout::judging()
{
    QFETCH(QPointF, x1);
    QFETCH(QPointF, y1);
    QFETCH(int, score);
    QFETCH(QList<int>, offenders);
    const MapSnapshot map = two_branches(x1, y1);
    const LayoutJudgement judgement = evaluate_layout(map, all_places(map));
    QCOMPARE(judgement.score, score);
    QList<int> found(judgement.offenders.cbegin(), judgement.offenders.cend());
    std::sort(found.begin(), found.end());
    QCOMPARE(found, offenders);
}

void tst_MindmapLayout::refinement_keeps_the_best_pass()
{
    const MapSnapshot crossing = two_branches({600, 300}, {-600, 300});
    const MapSnapshot overlapping = two_branches({0, 400}, {20, 400});
    QList<Boosts> seen;
    const RefinedLayout best = refine_layout(crossing, [&](const Boosts& boosts) {
        seen.append(boosts);
        return all_places(seen.size() == 2 ? overlapping : crossing);
    });
    QCOMPARE(seen.size(), 3);
    QVERIFY(seen[0].isEmpty());
    // The acts under the crossing are pushed out a step per pass, up to the limit.
    QCOMPARE(seen[1].value(1), 1.28);
    QCOMPARE(seen[1].value(2), 1.28);
    QCOMPARE(seen[2].value(1), 1.28 * 1.28);
    QCOMPARE(best.score, 1);
    QCOMPARE(*best.positions[3], QPointF(600, 300));
}

void tst_MindmapLayout::refinement_stops_at_a_clean_pass()
{
    const MapSnapshot clean = two_branches({-600, 300}, {600, 300});
    int passes = 0;
    const RefinedLayout best = refine_layout(clean, [&](const Boosts&) {
        ++passes;
        return all_places(clean);
    });
    QCOMPARE(passes, 1);
    QCOMPARE(best.score, 0);
}

void tst_MindmapLayout::auto_arrange_puts_four_acts_round_the_clock()
{
    // Anywhere to begin with: a book far off, four acts on one spot, each act with a chapter.
    QList<Row> rows{{"Book", -1, {3000, -2000}}};
    for (int act = 0; act < 4; ++act)
        rows.append({"Act", 0, {10, 10}});
    for (int act = 1; act <= 4; ++act)
        rows.append({"Chapter", act, {10, 10}});
    const MapSnapshot map = map_of(rows);
    const RefinedLayout layout = auto_arrange_structure(map);
    QCOMPARE(layout.score, 0);
    QCOMPARE(*layout.positions[0], QPointF(0, 0));
    const QPointF clock[]{{0, -700}, {700, 0}, {0, 700}, {-700, 0}};  // 12, 3, 6 and 9 o'clock
    for (int act = 1; act <= 4; ++act)
        QVERIFY(near(*layout.positions[act], clock[act - 1]));
    // Each chapter straight out from its act.
    for (int act = 1; act <= 4; ++act)
        QVERIFY(near(*layout.positions[act + 4], clock[act - 1] * (1050.0 / 700)));
}

void tst_MindmapLayout::auto_arrange_stacks_books()
{
    const MapSnapshot map = map_of({{"Book", -1, {}}, {"Act", 0, {}}, {"Book", -1, {}}, {"Act", 2, {}}});
    const RefinedLayout layout = auto_arrange_structure(map);
    const auto extent = [&](std::initializer_list<int> nodes) {
        double top = 0, bottom = 0;
        for (int node : nodes) {
            top = std::min(top, layout.positions[node]->y() - map.radius(node));
            bottom = std::max(bottom, layout.positions[node]->y() + map.radius(node));
        }
        return std::pair(top, bottom);
    };
    const double first_bottom = extent({0, 1}).second;
    const double second_top = std::min(layout.positions[2]->y() - 119, layout.positions[3]->y() - 95);
    QCOMPARE(first_bottom, 119.0);
    QCOMPARE(second_top, first_bottom + 420);
    QCOMPARE(layout.positions[2]->x(), 0.0);
    QCOMPARE(*layout.positions[3] - *layout.positions[2], QPointF(0, -700));
}

void tst_MindmapLayout::tidy_fans_toward_the_emptiest_direction()
{
    // A chapter whose neighbours stand in every direction but up-left (225 degrees, y down).
    QList<Row> rows{{"Act", -1, {0, -600}}, {"Chapter", 0, {0, 0}}, {"Scene", 1, {0, 0}}, {"Scene", 1, {5, 5}}};
    for (double degrees : {0, 45, 90, 135, 170, 280, 315})
        rows.append({"Chapter", 0, polar(degrees * PI / 180, 400)});
    const MapSnapshot map = map_of(rows);
    QCOMPARE(best_fan_direction(map, 1), 5 * PI / 4);
    // Nothing near: straight out from the parent.
    const MapSnapshot alone = map_of({{"Act", -1, {0, 0}}, {"Chapter", 0, {0, 2000}}, {"Scene", 1, {0, 2000}}});
    QCOMPARE(best_fan_direction(alone, 1), PI / 2);

    ObstacleField obstacles;
    for (int index = 4; index < map.size(); ++index)
        obstacles.add(map.obstacle_rect(index), index);
    const RefinedLayout tidy = tidy_structure(map, {1}, obstacles);
    QCOMPARE(*tidy.positions[1], QPointF(0, 0));  // the tidied node stays put
    for (int scene : {2, 3}) {
        const double angle = direction_between(QPointF(0, 0), *tidy.positions[scene]);
        QVERIFY2(std::abs(std::remainder(angle - 5 * PI / 4, 2 * PI)) <= PI / 2, qPrintable(QString::number(angle)));
    }
}

void tst_MindmapLayout::card_grid_slots_data()
{
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QPointF>("slot");
    const QList<double> twelve(12, 55.0);
    QTest::newRow("twelve cards, card 7: column 2, row 3")
        << twelve << 7 << 3 * 200.0 + 2 * 28 << 5 * 55.0 + 4 * 10 << QPointF(100 + 228, 2 * 65 + 27.5);
    QTest::newRow("twelve cards, card 10 opens column 3") << twelve << 10 << 656.0 << 315.0 << QPointF(100 + 456, 27.5);
    QList<double> mixed{55, 80, 55, 55, 120, 55, 200};
    QTest::newRow("tall cards push their column down")
        << mixed << 4 << 428.0 << 55.0 + 80 + 55 + 55 + 120 + 40 << QPointF(100, 55 + 80 + 55 + 55 + 40 + 60.0);
    QTest::newRow("the tallest column sets the height")
        << QList<double>{55, 55, 55, 55, 55, 400} << 5 << 428.0 << 400.0 << QPointF(328, 200.0);
}

void tst_MindmapLayout::card_grid_slots()
{
    QFETCH(QList<double>, heights);
    QFETCH(int, index);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QPointF, slot);
    const CardGridSize size = card_grid_size(heights);
    QCOMPARE(size.width, width);
    QCOMPARE(size.height, height);
    QCOMPARE(card_slot(heights, index, QPointF(1000, -500)), slot + QPointF(1000, -500));
}

void tst_MindmapLayout::grid_corner_search_data()
{
    QTest::addColumn<QList<QPointF>>("chapters");
    QTest::addColumn<QPointF>("corner");
    const double r = 62;
    QTest::newRow("free: right of the scene") << QList<QPointF>{} << QPointF(r + 30, -r);
    QTest::newRow("right taken: below right") << QList<QPointF>{{250, -60}} << QPointF(0.6 * r, 0.6 * r + 15);
    QTest::newRow("right and below right taken: below left")
        << QList<QPointF>{{250, -60}, {150, 120}} << QPointF(-0.6 * r - 200, 0.6 * r + 15);
}

void tst_MindmapLayout::grid_corner_search()
{
    QFETCH(QList<QPointF>, chapters);
    QFETCH(QPointF, corner);
    QList<Row> rows{{"Act", -1, {0, -2000}}, {"Scene", 0, {0, 0}}, {"Card", 1, {0, 0}}};
    for (const QPointF& at : chapters)
        rows.append({"Chapter", 0, at});
    const MapSnapshot map = map_of(rows);
    QCOMPARE(find_card_grid_anchor(map, 1, QPointF(0, 0), {200, 55}, {2}), corner);
    // All eight places taken: the right-hand one all the same.
    QCOMPARE(find_card_grid_anchor(map, 1, QPointF(0, 0), {200, 55}, {2}, {QRectF(-5000, -5000, 10000, 10000)}),
             QPointF(62 + 30, -62));
}

void tst_MindmapLayout::grids_laid_out_together_never_overlap()
{
    // A scene with five tall cards, listed in reverse of their node order, and below-left of its
    // grid a scene whose own right-hand place would fall on that grid. The cards start far off.
    QList<Row> rows{{"Chapter", -1, {0, -3000}}, {"Scene", 0, {0, 0}}, {"Scene", 0, {-100, 300}}};
    for (int i = 0; i < 5; ++i)
        rows.append({"Card", 1, {3000, 3000}, 80, 4 - i});
    rows.append({"Card", 2, {3000, 3000}});
    const MapSnapshot map = map_of(rows);

    const PositionMap grids = layout_card_grids_aware(map, {1, 2}, {});
    for (int i = 0; i < 5; ++i)
        QCOMPARE(*grids[7 - i], QPointF(62 + 30 + 100, -62 + 40 + i * 90));
    // The right and below-right places meet the first grid: below-left it is.
    QCOMPARE(*grids[8], QPointF(-100 - 0.6 * 62 - 100, 300 + 0.6 * 62 + 15 + 27.5));
    // Laid out alone, the second scene's card would take the right-hand place over the first grid.
    QCOMPARE(*grid_positions_for_scene(map, 2)[8], QPointF(-100 + 62 + 30 + 100, 300 - 62 + 27.5));
}

void tst_MindmapLayout::stacked_column_keeps_scenes_together()
{
    const MapSnapshot map = map_of({{"Chapter", -1, {0, 0}},
                                    {"Scene", 0, {0, 0}},
                                    {"Scene", 0, {500, 0}},
                                    {"Card", 1, {900, 400}, 55, 0},
                                    {"Card", 2, {300, 100}, 90, 1},
                                    {"Card", 2, {700, 200}, 70, 0}});
    // Selected in the order: second scene's later card, first scene's card, second scene's first.
    const PositionMap column = stacked_card_column(map, {4, 3, 5});
    QCOMPARE(*column[5], QPointF(300, 100));  // anchored on the highest card
    QCOMPARE(*column[4], QPointF(300, 100 + 70 + 10));
    QCOMPARE(*column[3], QPointF(300, 100 + 70 + 10 + 90 + 10));
}

void tst_MindmapLayout::relaxing_parts_coincident_nodes()
{
    const MapSnapshot map = map_of({{"Book", -1, {0, 0}}, {"Scene", 0, {500, 500}}, {"Scene", 0, {500, 500}}});
    const PositionMap relaxed = relax_overlaps(map, all_places(map));
    const QPointF a = *relaxed[1];
    const QPointF b = *relaxed[2];
    // Parted sideways, the later node to the right, both by the same amount, to almost the least distance.
    QCOMPARE(a.y(), 500.0);
    QCOMPARE(b.y(), 500.0);
    QVERIFY(a.x() < 500 && b.x() > 500);
    QCOMPARE(a.x() + b.x(), 1000.0);
    QVERIFY(b.x() - a.x() > 62 + 62 + 24 - 0.01);
    // The same input always gives the same answer.
    QCOMPARE(*relax_overlaps(map, all_places(map))[2], b);
}

void tst_MindmapLayout::relaxing_leaves_books_and_fixed_nodes_alone()
{
    // A scene on top of the book, and a scene overlapping a chapter.
    const MapSnapshot map =
        map_of({{"Book", -1, {0, 0}}, {"Scene", 0, {10, 0}}, {"Chapter", 0, {1000, 0}}, {"Scene", 2, {1100, 0}}});
    PositionMap relaxed = relax_overlaps(map, all_places(map));
    QCOMPARE(*relaxed[0], QPointF(0, 0));
    QCOMPARE(*relaxed[1], QPointF(10, 0));  // books are no obstacles either
    QVERIFY(relaxed[3]->x() - relaxed[2]->x() > 76 + 62 + 24 - 1);
    QVERIFY(relaxed[2]->x() < 1000);  // both moved

    relaxed = relax_overlaps(map, all_places(map), {}, QSet<int>{3});
    QCOMPARE(*relaxed[2], QPointF(1000, 0));  // not movable: pushes, never moves
    QVERIFY(relaxed[3]->x() > 1100);
    QCOMPARE(relaxed[3]->y(), 0.0);

    // Cards reach as far as their half diagonal.
    const MapSnapshot cards =
        map_of({{"Scene", -1, {0, 0}}, {"Scene", 0, {-1000, 0}}, {"Card", 1, {0, 0}}, {"Card", 1, {0, 100}}});
    const PositionMap apart = relax_overlaps(cards, all_places(cards), {200, 0, 0.5});
    QVERIFY(std::abs(QLineF(*apart[2], *apart[3]).length() - std::hypot(200.0, 55.0)) < 0.01);
}

void tst_MindmapLayout::relaxing_spreads_a_long_crowded_row()
{
    // Forty scenes 40 apart, each overlapping several neighbours, spread over many cells of the
    // look-up grid. The grid only spares far pairs: the result is the one every pair, compared in
    // map order, gives.
    QList<Row> rows{{"Chapter", -1, {0, -5000}}};
    for (int i = 0; i < 40; ++i)
        rows.append({"Scene", 0, {i * 40.0, (i % 3) * 5.0}});
    const MapSnapshot map = map_of(rows);
    const RelaxSettings settings{60, 24, 0.5};
    const PositionMap relaxed = relax_overlaps(map, all_places(map), settings);

    PositionMap expected = all_places(map);
    const double least = 62 + 62 + 24;
    for (int pass = 0; pass < settings.passes; ++pass)
        for (int i = 1; i <= 40; ++i)
            for (int j = i + 1; j <= 40; ++j) {
                const QPointF apart = *expected[j] - *expected[i];
                const double distance = std::hypot(apart.x(), apart.y());
                if (distance >= least)
                    continue;
                const QPointF push = apart / distance * ((least - distance) * settings.push_factor);
                *expected[i] -= push / 2;
                *expected[j] += push / 2;
            }
    for (int i = 1; i <= 40; ++i)
        QVERIFY2(near(*relaxed[i], *expected[i], 1e-6), qPrintable(QString::number(i)));
    // And the row did spread out from its 1,560.
    QVERIFY(relaxed[40]->x() - relaxed[1]->x() > 1800);
}

void tst_MindmapLayout::relax_strength_settings()
{
    const RelaxSettings usual = relax_settings_for_strength(0.6);
    QCOMPARE(usual.passes, 38);
    QCOMPARE(usual.padding, 28.0);
    QCOMPARE(usual.push_factor, 0.48);
    QCOMPARE(relax_settings_for_strength(3).passes, 50);  // clamped to full strength
}

TORVEL_TEST_GUILESS_MAIN(tst_MindmapLayout)
#include "tst_mindmap_layout.moc"
