// The design the designer benchmarks time: 50 pages in the default layout and 2,000 mixed items
// (rectangles, ellipses, polygons, text boxes and small images) in the default content, drawn in a
// designer window shown at 1366 x 768.
#pragma once

#include "bench_window.h"

#include "designer/content_manager.h"
#include "designer/designer_host.h"
#include "designer/draw_main_window.h"
#include "designer/image_item.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/polygon_item.h"
#include "designer/shape_items.h"
#include "designer/text_items.h"
#include "model/source_items.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

constexpr int PAGES = 50;

// The median and the worst of a set of timings, in milliseconds.
struct Figures {
    double median = 0;
    double worst = 0;
};

inline Figures figures_of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

inline void print_figures(const char* what, const Figures& figures)
{
    std::printf("%-46s median %8.3f ms, worst %8.3f ms\n", what, figures.median, figures.worst);
}

// A mouse event delivered to `target` (the canvas's viewport) as the window system would.
inline void send_mouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                       Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Counts the paints of the viewport, so that a frame is timed up to the one paint the move asked
// for, as the event loop does it, and no paint is counted twice.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* viewport) : viewport_(viewport) { viewport->installEventFilter(this); }
    ~PaintCounter() override { viewport_->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport_ && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget* viewport_;
};

// One mouse move with the button held and the event loop's turn that paints what it changed; the
// time of the move alone goes to `move_ms`.
inline double timed_frame(QWidget* viewport, const QPoint& pos, double& move_ms)
{
    PaintCounter counter(viewport);
    QElapsedTimer timer;
    timer.start();
    send_mouse(viewport, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
    move_ms = double(timer.nsecsElapsed()) / 1e6;
    for (int turn = 0; turn < 10 && counter.paints == 0; ++turn)
        QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

constexpr int ITEMS = 2000;

class BenchHost : public DesignerHost {
public:
    const QList<SourcesClipboardEntry>& sources_clipboard() const override { return sources_; }
    bool designer_tab_current() const override { return true; }
    const Project* current_project() const override { return nullptr; }
    OutlineObject current_outline_object() const override { return {}; }

private:
    QList<SourcesClipboardEntry> sources_;
};

struct ShownDesigner {
    QUndoStack stack;
    BenchHost host;
    std::unique_ptr<DrawMainWindow> window = std::make_unique<DrawMainWindow>();
    QWidget* tab;

    ShownDesigner()
    {
        window->set_undo_stack(&stack);
        tab = window->setup_draw_app(host);
        tab->resize(1366, 768);
        tab->show();
        settle_window();
    }

    // Takes in a saved design and lets the window settle.
    void show_design(const ordered_json& state)
    {
        window->import_state(state);
        settle_window();
    }
};

inline BaseItem* make_item(int i)
{
    switch (i % 5) {
    case 0:
        return new RectItem(QRectF(0, 0, 40, 30));
    case 1:
        return new EllipseItem(QRectF(0, 0, 36, 36));
    case 2:
        return new PolygonItem({QPointF(0, 0), QPointF(40, 0), QPointF(44, 30), QPointF(5, 35)});
    case 3:
        return new TextItem(QStringLiteral("Item %1").arg(i));
    default: {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i % 360, 160, 200));
        return new PixmapItem(image);
    }
    }
}

// The design as a writer would save it: pages in the default layout, items in the default content.
inline ordered_json generated_state()
{
    ShownDesigner designer;
    DrawMainWindow& window = *designer.window;
    window.set_mode(LAYOUT_MODE);
    for (int p = 0; p < PAGES; ++p) {
        auto* page =
            new PageItem(148, 210, PageMargins{}, QStringLiteral("mm"), 72, QStringLiteral("page%1").arg(p + 1));
        page->mode = LAYOUT_MODE;
        page->setPos(460.0 * (p % 10), 640.0 * (p / 10));
        window.scene->addItem(page);
        window.on_page_or_frame_created(page);
    }
    window.set_mode(DESIGNER_MODE);
    for (int i = 0; i < ITEMS; ++i) {
        BaseItem* item = make_item(i);
        item->graphics_item()->setPos(20 + 46.0 * (i % 90), 20 + 60.0 * (i / 90));
        window.scene->addItem(item->graphics_item());
        window.content_manager->add_managed_item(item->graphics_item());
    }
    return window.export_state();
}
