// The designer's page content preview: 50 "Main Content" A5 pages of one layout, in book and in
// screenplay mode, timed as the median of several runs for adding the pages with their overlays
// and for one repaint (the whole design fitted into a 1366 x 768 view, and one page at full size).
// With a folder argument it also writes a page of each mode at double size, and the template
// picker at 1366 x 768 under both themes.
#include "bench_window.h"
#include "designer/designer_templates_picker.h"
#include "designer/layout_manager.h"
#include "designer/page_content_overlay.h"
#include "designer/page_item.h"
#include "designer/preview_fonts.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// An odd count gives the median a true middle value: with 9 runs, index 4 of the sorted times.
constexpr int RUNS = 9;
constexpr int PAGES = 50;
constexpr int COLUMNS = 10;

const ordered_json BOOK{{"mode", "Book"}, {"book", {{"size", 11}, {"align", -5}, {"line_height", 1.4}}}};
const ordered_json SCREENPLAY{{"mode", "Screenplay"}, {"screenplay", ordered_json::object()}};

// The scene is declared before the layout manager, which takes a reference to it, so it is built
// first and destroyed last. The scene owns the added pages; the list only borrows the pointers,
// which stay valid as long as this struct.
struct PreviewScene {
    QGraphicsScene scene;
    LayoutManager layouts{scene};
    QList<PageItem*> pages;

    // Needs the manager to start with at least one layout, as first() must not be called on an
    // empty list. The settings are in place before a page is added.
    explicit PreviewScene(const ordered_json& settings) { layouts.layouts.first().preview_settings = settings; }

    void add_pages()
    {
        for (int i = 0; i < PAGES; ++i) {
            auto* page = new PageItem(148.0, 210.0, {18, 20, 16, 16}, QStringLiteral("mm"), 72.0,
                                      QStringLiteral("page%1").arg(i + 1));
            page->page_type = QStringLiteral("Main Content");
            // Ten pages to a row: page 0 stands at (0, 0), page 10 starts the second row at (0,
            // 630) and page 49 ends the grid at (4050, 2520).
            page->setPos((i % COLUMNS) * 450.0, (i / COLUMNS) * 630.0);
            // The layout's entry refers to the page by name alone, so the names must differ; the
            // loop numbers them from page1 to page50.
            layouts.layouts.first().items.append({QStringLiteral("page"), page->name});
            scene.addItem(page);
            pages.append(page);
        }
    }

    QImage render(const QSize& size, const QRectF& source)
    {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, and the scene's render keeps the source's
        // aspect ratio, so strips beside it may stay unpainted.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(), size), source);
        return image;
    }
};

double ms_of(const std::function<void()>& act)
{
    QElapsedTimer timer;
    timer.start();
    act();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes a copy, so sorting leaves the caller's values in run order; bench_mode still reads the
// first run's time with front() afterwards. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void bench_mode(const char* name, const ordered_json& settings)
{
    std::vector<double> build, fitted, one_page;
    int words = 0;
    for (int run = 0; run < RUNS; ++run) {
        // Each run starts with a new, empty scene, so adding pages never includes the cost of
        // those from an earlier run.
        PreviewScene preview(settings);
        build.push_back(ms_of([&] { preview.add_pages(); }));
        const QRectF all = preview.scene.itemsBoundingRect();
        fitted.push_back(ms_of([&] { preview.render(QSize(1366, 768), all); }));
        PageItem* page = preview.pages.first();
        one_page.push_back(ms_of([&] { preview.render(page->rect().size().toSize(), page->sceneBoundingRect()); }));
        // Read after the renders, because the count describes the overlay's last rendering.
        words = page->content_overlay()->last_rendered_word_count();
    }
    // The first repaint lays the sample out; later ones of the same typography and size reuse it.
    std::printf("%s: adding %d pages with their overlays %.1f ms; one repaint of all %d fitted into 1366x768 "
                "%.1f ms (the first, laying the sample out, %.1f ms); one page at full size %.1f ms; words on a "
                "page %d\n",
                name, PAGES, median(build), PAGES, median(fitted), fitted.front(), median(one_page), words);
}

void take_pictures(QApplication& app, const QString& folder)
{
    QDir().mkpath(folder);
    for (const auto& [mode, settings] : {std::pair{"book", BOOK}, std::pair{"screenplay", SCREENPLAY}}) {
        PreviewScene preview(settings);
        preview.add_pages();
        PageItem* page = preview.pages.first();
        const QString name = QStringLiteral("%1/page_%2.png").arg(folder, QLatin1String(mode));
        preview.render(page->rect().size().toSize() * 2, page->sceneBoundingRect()).save(name);
        std::printf("wrote %s\n", qPrintable(name));
    }
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        // The theme is set before the picker is built, so the dialog is created under it.
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        DesignerTemplatePickerDialog picker(designer_template_folders());
        picker.resize(1366, 768);
        picker.show();
        for (int row = 0; row < picker.template_list()->count(); ++row) {
            picker.template_list()->setCurrentRow(row);
            // Runs the event loop for 50 ms, letting events queued by the row change be handled
            // before the grab.
            QTest::qWait(50);
            const QString name = QStringLiteral("%1/picker_%2_%3.png").arg(folder, theme.toLower()).arg(row);
            picker.grab().save(name);
            std::printf("wrote %s\n", qPrintable(name));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    // Loaded ahead of both modes so that font registration does not inflate their first run.
    const double fonts_ms = ms_of([] { ensure_preview_fonts_loaded(); });
    std::printf("registering the preview fonts (once per run, before any preview): %.1f ms\n", fonts_ms);
    bench_mode("book", BOOK);
    bench_mode("screenplay", SCREENPLAY);
    if (argc > 1)
        take_pictures(app, QString::fromLocal8Bit(argv[1]));
    return 0;
}
