// Times the designer sidebar against the selection, in a designer window shown as the program
// shows it: selecting one item of each kind among 1,000 shapes until the sidebar shows its
// sections, and one frame of a colour drag, a thickness drag, a dynamic-text size change and a hue
// drag, each until the canvas has repainted (100 items selected for all but the hue). Then the
// same dynamic texts bound to the generated 1,000-scene project: selecting them all at once, and a
// size change with all of them or with one selected (the section shows for one). Prints the median
// and the slowest of each; the canvas repaint alone is given for scale.
#include "generated_design.h"
#include "generated_project.h"

#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/color_picker.h"
#include "designer/dynamic_text_item.h"
#include "designer/scene_snapshot.h"
#include "designer/sidebar_design_sections.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSlider>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int SHAPES = 1000;
constexpr int SELECTED = 100;
constexpr int ROUNDS = 40;
constexpr int SELECTION_ROUNDS = 5;

// A running head, a chapter line and a foot with the page, as pages bind them.
const char* const BOUND_TEMPLATES[] = {"<i>[BookTitle]</i>", "[Chapter] — [ChapterNumber]", "[Scene], page [Page0]"};

struct Timing {
    double median_ms = 0.0;
    double slowest_ms = 0.0;
};

Timing time_rounds(const std::function<void(int)>& step, int rounds = ROUNDS)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return Timing{times[times.size() / 2], times.back()};
}

void report(const char* what, const Timing& timing)
{
    std::printf("%-48s median %6.2f ms   slowest %6.2f ms\n", what, timing.median_ms, timing.slowest_ms);
}

template <typename Item>
Item* add(DrawMainWindow& window, Item* item, const QPointF& pos)
{
    item->setPos(pos);
    window.scene->addItem(item);
    window.content_manager->add_managed_item(item);
    return item;
}

QImage photo()
{
    QImage image(1600, 1200, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    return image;
}

}  // namespace

int main(int argc, char* argv[])
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_look(app);
    ShownDesigner shown;
    DrawMainWindow& window = *shown.window;

    QRandomGenerator random(84);
    QList<QGraphicsItem*> shapes;
    for (int i = 0; i < SHAPES; ++i)
        shapes.append(add(window, new RectItem(QRectF(0, 0, 30 + random.bounded(60), 30 + random.bounded(60))),
                          QPointF(random.bounded(2000), random.bounded(2000))));
    QList<QGraphicsItem*> kinds{shapes.first(), add(window, new TextItem(QStringLiteral("Harbour lights")), {50, 50}),
                                add(window, new ListItem, {80, 80}), add(window, new PixmapItem(photo()), {120, 120})};
    QList<QGraphicsItem*> dynamic_texts;
    for (int i = 0; i < SELECTED; ++i)
        dynamic_texts.append(add(window, new DynamicTextItem, QPointF(random.bounded(2000), random.bounded(2000))));
    kinds.append(dynamic_texts.first());
    std::printf("design: %d shapes, %d dynamic texts, a text, a list and a 1600x1200 picture\n", SHAPES, SELECTED);

    ColorPanel& panel = *window.color_panel;
    const auto select = [&](const QList<QGraphicsItem*>& items) {
        window.scene->clearSelection();
        for (QGraphicsItem* item : items)
            item->setSelected(true);
    };
    const char* kind_names[] = {"select one shape", "select one text box", "select one list", "select one picture",
                                "select one dynamic text"};
    for (int k = 0; k < kinds.size(); ++k) {
        select({});
        select({kinds[k]});  // the first showing of the kind's section, not timed
        QApplication::processEvents();
        report(kind_names[k], time_rounds([&](int i) { select({i % 2 ? kinds[k] : shapes[1]}); }));
    }

    select(shapes.mid(0, SELECTED));
    QApplication::processEvents();
    report("canvas repaint alone, 100 shapes selected",
           time_rounds([&](int) { window.canvas->viewport()->repaint(); }));
    report("colour drag frame, 100 shapes selected", time_rounds([&](int i) {
               panel.picker()->update_from_color(QColor::fromHsv((i * 9) % 360, 200, 220));
               window.canvas->viewport()->repaint();
           }));
    report("thickness drag frame, 100 shapes selected", time_rounds([&](int i) {
               panel.thickness_slider()->setValue(100 + i * 10);
               window.canvas->viewport()->repaint();
           }));

    select(dynamic_texts);
    QApplication::processEvents();
    report("dynamic-text size frame, 100 texts selected", time_rounds([&](int i) {
               panel.dynamic_section()->size_field()->setValue(10.0 + (i % 20));
               window.canvas->viewport()->repaint();
           }));

    const Project project = generated_project();
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    QList<DynamicTextItem*> bound;
    for (int i = 0; i < SELECTED; ++i) {
        auto* text = static_cast<DynamicTextItem*>(dynamic_texts[i]);
        text->project = &project;
        text->item_id = scenes[i * scenes.size() / SELECTED]->id;
        text->templ = QString::fromUtf8(BOUND_TEMPLATES[i % 3]);
        bound.append(text);
    }
    DynamicTextItem::update_all(bound);
    select({});
    report("select 100 bound dynamic texts at once", time_rounds(
                                                         [&](int) {
                                                             select({shapes[1]});
                                                             const SelectionBatch batch(*window.scene);
                                                             select(dynamic_texts);
                                                         },
                                                         SELECTION_ROUNDS));
    QApplication::processEvents();
    report("bound dynamic-text size frame, 100 selected", time_rounds([&](int i) {
               panel.dynamic_section()->size_field()->setValue(10.0 + (i % 20));
               window.canvas->viewport()->repaint();
           }));
    select({dynamic_texts[2]});
    QApplication::processEvents();
    report("bound dynamic-text size frame, one selected", time_rounds([&](int i) {
               panel.dynamic_section()->size_field()->setValue(10.0 + (i % 20));
               window.canvas->viewport()->repaint();
           }));

    select({kinds[3]});
    QApplication::processEvents();
    report("hue drag frame on the picture (staged)", time_rounds([&](int i) {
               panel.image_section()->slider(QStringLiteral("hue"))->setValue(-180 + i * 9);
               window.canvas->viewport()->repaint();
           }));
    return 0;
}
