// Times the designer's item layer on a generated design: the record round trip of 5,000 items
// (records read, items built, items saved, records written; the JSON text timed apart) and the
// baking of 1,000 selected, transformed items, a third of them rotated shapes that become filled
// paths; prints medians. Then registers the shipped preview fonts in the background loader's
// turns of 2 families and prints the longest turn, which the GUI thread spends at once.
#include "generated_project.h"

#include "designer/item_registry.h"
#include "designer/item_transforms.h"
#include "designer/path_items.h"
#include "designer/preview_fonts.h"
#include "designer/shape_items.h"
#include "model/asset_folders.h"
#include "platform/json_text.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGraphicsScene>

#include <cmath>
#include <cstdio>

namespace {

constexpr int RUNS = 7;
constexpr int ROUND_TRIP_ITEMS = 5000;
constexpr int BAKED_ITEMS = 1000;
constexpr int STROKE_POINTS = 60;
constexpr int FAMILIES_PER_TURN = 2;

// Rectangles, ellipses, filled paths and freehand strokes in equal shares, seeded.
std::vector<std::unique_ptr<BaseItem>> generated_items(int count)
{
    QRandomGenerator random(74);
    std::vector<std::unique_ptr<BaseItem>> items;
    for (int i = 0; i < count; ++i) {
        const QRectF box(0, 0, 20 + random.bounded(200), 20 + random.bounded(200));
        std::unique_ptr<BaseItem> item;
        switch (i % 4) {
        case 0:
            item = std::make_unique<RectItem>(box);
            break;
        case 1:
            item = std::make_unique<EllipseItem>(box);
            break;
        case 2: {
            QPainterPath path;
            path.addEllipse(box);
            item = std::make_unique<FilledPathItem>(QTransform().rotate(random.bounded(360)).map(path));
            break;
        }
        default: {
            auto stroke = std::make_unique<PathItem>();
            for (int p = 0; p < STROKE_POINTS; ++p)
                stroke->raw_points.append({p * 4.0, 30 * std::sin(p / 6.0)});
            stroke->smoothness = 50;
            stroke->apply_smoothing();
            item = std::move(stroke);
        }
        }
        item->graphics_item()->setPos(random.bounded(2000), random.bounded(3000));
        item->graphics_item()->setZValue(i);
        items.push_back(std::move(item));
    }
    return items;
}

ordered_json design_records(const std::vector<std::unique_ptr<BaseItem>>& items)
{
    ordered_json records = ordered_json::array();
    for (const auto& item : items) {
        DesignerItemRecord record;
        item->save(record);
        records.push_back(record.to_dict());
    }
    return records;
}

// A scene of transformed items, all selected; every third is rotated.
std::unique_ptr<QGraphicsScene> transformed_scene()
{
    auto scene = std::make_unique<QGraphicsScene>();
    for (auto& item : generated_items(BAKED_ITEMS)) {
        QGraphicsItem* graphics = item.release()->graphics_item();
        scene->addItem(graphics);
        const int z = int(graphics->zValue());
        graphics->setTransform(z % 3 == 0 ? QTransform().rotate(10 + z % 70) : QTransform::fromScale(1.5, 0.75));
        graphics->setSelected(true);
    }
    return scene;
}

// The longest turn of the chunked loader: the time of each run of FAMILIES_PER_TURN families.
double longest_font_turn_ms(int& families)
{
    struct Queued {
        QString category;
        FontFamilyEntry entry;
    };
    QList<Queued> queue;
    for (const FontFamilyEntry& entry : font_tables().BOOK_FONTS.entries())
        queue.append({BOOK_FONT_CATEGORY, entry});
    for (const FontFamilyEntry& entry : font_tables().SCREENPLAY_FONTS.entries())
        queue.append({SCREENPLAY_FONT_CATEGORY, entry});
    families = int(queue.size());
    double longest = 0.0;
    for (qsizetype first = 0; first < queue.size(); first += FAMILIES_PER_TURN) {
        QElapsedTimer timer;
        timer.start();
        for (qsizetype i = first; i < std::min(first + FAMILIES_PER_TURN, queue.size()); ++i)
            _load_one_preview_family(queue[i].category, queue[i].entry.family, queue[i].entry.faces);
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
    }
    return longest;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    // The round trip starts from parsed records: reading the project's JSON text is the
    // project's own step, timed beside it for scale.
    const ordered_json design = design_records(generated_items(ROUND_TRIP_ITEMS));
    std::string text;
    const double text_ms = median_ms(RUNS, [&] { text = dumps(loads(dumps(design))); });
    size_t written = 0;
    const double round_trip_ms = median_ms(RUNS, [&] {
        std::vector<std::unique_ptr<BaseItem>> items;
        items.reserve(design.size());
        for (const ordered_json& record : design)
            items.push_back(build_item(DesignerItemRecord::from_dict(record)));
        written = design_records(items).size();
    });

    std::vector<double> bake_times;
    int replaced = 0;
    for (int run = 0; run < RUNS; ++run) {
        const std::unique_ptr<QGraphicsScene> scene = transformed_scene();
        const QList<QGraphicsItem*> selected = scene->selectedItems();
        QElapsedTimer timer;
        timer.start();
        replaced = 0;
        for (QGraphicsItem* item : selected)
            replaced += bake_transform(item) != item;
        bake_times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(bake_times.begin(), bake_times.end());

    std::printf("design: %d items, %.1f MB of JSON\n", ROUND_TRIP_ITEMS, double(text.size()) / 1e6);
    std::printf("JSON text out and in: %7.1f ms (median of %d, for scale)\n", text_ms, RUNS);
    std::printf("record round trip:   %8.1f ms (median of %d: from_dict, build, save, to_dict; %zu records)\n",
                round_trip_ms, RUNS, written);
    std::printf("bake %d selected:  %8.1f ms (median of %d, %d became filled paths)\n", BAKED_ITEMS,
                bake_times[bake_times.size() / 2], RUNS, replaced);

    install_asset_folders({QStringLiteral(TORVEL_PROGRAM_DIR "/torvel"), false, QDir::homePath(), std::nullopt});
    // The window has set up the font database long before the designer exists.
    QFontDatabase::families();
    int families = 0;
    const double longest_turn_ms = longest_font_turn_ms(families);
    std::printf("preview fonts:       %8.1f ms the longest turn of %d families (%d families)\n", longest_turn_ms,
                FAMILIES_PER_TURN, families);
    return 0;
}
