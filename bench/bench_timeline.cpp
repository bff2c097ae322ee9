// The Timeline tab on the large project: 2,000 cards in 1,000 scene columns on six strips. Times
// opening the tab (binding the project, laying out every strip and the first paint) and scrolling
// across the whole canvas, one step and one repaint at a time, against a frame of 16.7 ms, a scene
// card deleted, brought back by an undo and added, until the strips show it, and the card
// commands of the work sidebar (20 boxes of 10 cards), each and its undo from the push until the
// sidebar is painted again. With a folder argument
// it also shows the tab at 1366 × 768 under both themes, on the large project and on a small one
// with a drag under way and the work sidebar open, and writes pictures.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/card_commands.h"
#include "model/strip_filter.h"
#include "outline/outliner_model.h"
#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "timeline/strip_content.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_canvas.h"
#include "timeline/timeline_widget.h"
#include "timeline/timeline_window.h"
#include "planning/work_area.h"
#include "session/project_session.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int RUNS = 7;
constexpr int SCROLL_STEP = 120;
constexpr double FRAME_MS = 1000.0 / 60;
constexpr int SIDEBAR_BOXES = 20;
constexpr int CARDS_PER_BOX = 10;

const QStringList STRIP_TAGS{"plot", "hero", "villain", "love", "mystery", "place"};

class BenchTimelineWindow final : public TimelineWindow {
public:
    BenchTimelineWindow(MainWindow& window, const QString& theme) : window_(window), theme_(theme) {}

    void mark_project_changed() override { window_.session().mark_project_changed(); }
    QColor theme_colour(const QString& role) const override
    {
        const QString colour = CUSTOM_COLORS.value(theme_.toLower()).value(role);
        return colour.isEmpty() ? QColor() : QColor(colour);
    }
    bool navigate_to_tag(const QString&) override { return false; }

private:
    MainWindow& window_;
    QString theme_;
};

// Two cards a scene, each tagged for one of the six strips, the second also "night" now and then.
void give_cards(Project& project)
{
    static const QStringList WORDS{"storm", "harbour", "letter", "lantern", "ferry", "quarrel", "winter", "bell"};
    int n = 0;
    for (const auto& scene : project.get_flat_scenes()) {
        scene->cards.clear();
        for (int i = 0; i < 2; ++i, ++n) {
            QStringList tags{STRIP_TAGS[n % STRIP_TAGS.size()]};
            if (n % 7 == 0)
                tags << "night";
            const QString text = QStringLiteral("<p><b>%1</b> the %2 of %3 and what it meant</p>")
                                     .arg(n + 1)
                                     .arg(WORDS[n % WORDS.size()], WORDS[(n / 3) % WORDS.size()]);
            scene->cards.append(std::make_shared<Card>(text, tags, n % 10));
        }
    }
}

void give_strips(Project& project)
{
    Timeline& timeline = *project.timelines.find(QStringLiteral("Timeline 1"));
    timeline.strips.clear();
    const QStringList names{"Plot line", "The hero's road", "Villain by day", "Love story", "Mystery", "Places"};
    for (int i = 0; i < STRIP_TAGS.size(); ++i) {
        const QStringList exclude = i == 2 ? QStringList{"night"} : QStringList{};
        const QStringList any_of = i == 1 ? QStringList{"hero", "love"} : QStringList{};
        const QStringList at_least = i == 1 ? QStringList{} : QStringList{STRIP_TAGS[i]};
        timeline.strips.append(std::make_shared<Strip>(names[i], i + 1, encode_strip_filter(any_of, at_least, exclude)));
    }
}

// Rendered into a picture: the offscreen platform may skip a plain repaint.
void paint(QWidget& widget) { widget.grab(); }

void report_scrolling(TimelineWidget& timeline)
{
    QScrollBar* bar = timeline.canvas_scroll()->horizontalScrollBar();
    QWidget* viewport = timeline.canvas_scroll()->viewport();
    std::vector<InteractionTiming> steps;
    for (int value = 0; value <= bar->maximum(); value += SCROLL_STEP)
        steps.push_back(time_interaction([&] { bar->setValue(value); }, [&] { paint(*viewport); }));
    std::sort(steps.begin(), steps.end(),
              [](const InteractionTiming& a, const InteractionTiming& b) { return a.total_ms < b.total_ms; });
    std::printf("  scroll across (%zu steps of %d px), median %.2f ms, worst %.2f ms\n", steps.size(), SCROLL_STEP,
                steps[steps.size() / 2].total_ms, steps.back().total_ms);
    report_interaction("Timeline scroll step, the worst of a scroll across", steps.back(), FRAME_MS);
}

// The work area under a filter row of its own, as the window builds the sidebar.
QWidget* new_work_sidebar(PlannerHost& planner)
{
    auto* sidebar = new QWidget;
    auto* filter = new FilterWidget(planner);
    filter->populate_tags();
    auto* area = new WorkArea(planner, *filter);
    auto* layout = new QVBoxLayout(sidebar);
    layout->addWidget(filter);
    layout->addWidget(area);
    area->rebuild();
    return sidebar;
}

void give_work_boxes(Project& project)
{
    for (int b = 0; b < SIDEBAR_BOXES; ++b) {
        auto box = std::make_shared<WorkBox>(QStringLiteral("Box %1").arg(b + 1));
        for (int c = 0; c < CARDS_PER_BOX; ++c)
            box->cards.append(std::make_shared<Card>(QStringLiteral("<p>Idea %1 of box %2</p>").arg(c + 1).arg(b + 1),
                                                     QStringList{STRIP_TAGS[c % STRIP_TAGS.size()]}, c % 10));
        project.work_boxes.append(box);
    }
}

// Each card command of the sidebar, pushed and undone RUNS times; a step lasts from the push (or
// the undo) until the sidebar is painted again.
void report_sidebar_commands(MainWindow& window, TimelineWidget& timeline)
{
    Project& project = window.session().project();
    give_work_boxes(project);
    window.components().planner.commands().planner_refresh().refresh_planner();
    QWidget* sidebar = new_work_sidebar(window.components().planner);
    timeline.set_work_sidebar_content(sidebar);
    timeline.set_work_sidebar_visible(true);
    QCoreApplication::processEvents();
    CommandHost& commands = window.components().planner.commands();
    QUndoStack& stack = window.session().undo_stack();
    const auto box = [&](int index) { return project.work_boxes[index]; };
    const std::vector<std::pair<const char*, std::function<QUndoCommand*()>>> steps{
        {"Add Card", [&] { return new AddCardCommand(commands, box(0), std::make_shared<Card>("<p>New</p>")); }},
        {"Delete Card", [&] { return new DeleteCardCommand(commands, box(1)->cards[0], box(1)); }},
        {"Empty Cards", [&] { return new EmptyCardsCommand(commands, box(2)); }},
        {"drag between boxes", [&] { return new MoveCardCommand(commands, box(3), box(4), box(3)->cards[0], 0); }},
    };
    const auto settle = [&] {
        QCoreApplication::processEvents();
        // The rebuilt boxes' old card widgets go as they would on return to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        paint(*sidebar);
    };
    for (const auto& [name, make] : steps) {
        std::vector<InteractionTiming> times;
        for (int run = 0; run < RUNS; ++run) {
            times.push_back(time_interaction([&] { stack.push(make()); }, settle));
            times.push_back(time_interaction([&] { stack.undo(); }, settle));
        }
        report_interaction(qPrintable(QStringLiteral("Timeline work sidebar (%1 boxes of %2 cards): %3 or its undo")
                                          .arg(SIDEBAR_BOXES)
                                          .arg(CARDS_PER_BOX)
                                          .arg(QLatin1String(name))),
                           median_timing(times));
    }
}

// A card of a scene the strips show, deleted and the deletion undone, and a card added to a scene
// (as Ctrl+D adds one): each from the push or the undo until the strips are laid out again and
// painted, which happens on the turn after the planner's refresh of the scene.
void report_scene_card_commands(MainWindow& window, TimelineWidget& timeline)
{
    CommandHost& commands = window.components().planner.commands();
    QUndoStack& stack = window.session().undo_stack();
    const std::shared_ptr<Scene> scene = window.session().project().get_flat_scenes().at(GENERATED_SCENES / 2);
    const auto settle = [&] {
        QCoreApplication::processEvents();
        paint(timeline);
    };
    std::vector<InteractionTiming> deletes;
    std::vector<InteractionTiming> adds;
    for (int run = 0; run < RUNS; ++run) {
        deletes.push_back(time_interaction(
            [&] { stack.push(new DeleteCardCommand(commands, scene->cards.first(), scene)); }, settle));
        deletes.push_back(time_interaction([&] { stack.undo(); }, settle));
        adds.push_back(time_interaction(
            [&] {
                stack.push(new AddCardCommand(commands, scene,
                                              std::make_shared<Card>("<p>New</p>", QStringList{STRIP_TAGS[0]})));
            },
            settle));
        stack.undo();
        settle();
    }
    report_interaction("Timeline strip card deleted, or its deletion undone", median_timing(deletes));
    report_interaction("Timeline card added to a scene (Ctrl+D)", median_timing(adds));
}

void write_picture(QWidget& widget, const QString& folder, const QString& name)
{
    QTest::qWait(50);
    const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
    widget.grab().save(path);
    std::printf("wrote %s\n", qPrintable(path));
}

// A small story in which a writer can read every card: tagged cards on three strips, one
// collapsed, the work sidebar open and a card half-way through a drag.
void take_pictures(QApplication& app, MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        // The previous pass's drop is no work to keep.
        window.session()._mark_project_clean();
        window.session().new_project();
        Project& project = window.session().project();
        auto chapter = project.books[0]->acts[0]->chapters[0];
        chapter->scenes.clear();
        for (const char* name : {"Arrival", "The letter", "Storm", "Harbour", "Night ferry", "Bells"})
            chapter->scenes.append(std::make_shared<Scene>(QString::fromUtf8(name)));
        const auto add = [](const std::shared_ptr<Scene>& scene, const QString& text, const QStringList& tags, int theme) {
            scene->cards.append(std::make_shared<Card>(text, tags, theme));
        };
        add(chapter->scenes[0], "<p><b>Mara</b> steps off the train into the rain</p>", {"mara"}, 0);
        add(chapter->scenes[0], "<p>The station master remembers her father</p>", {"mara", "town"}, 2);
        add(chapter->scenes[1], "<p>A letter with no stamp waits at the inn, and she reads it twice before dawn</p>",
            {"mara", "letter"}, 3);
        add(chapter->scenes[2], "<p>The storm closes the harbour</p>", {"town", "night"}, 5);
        add(chapter->scenes[3], "<p>Jonas lies about the boat</p>", {"jonas"}, 6);
        add(chapter->scenes[4], "<p>The ferry leaves without lights</p>", {"jonas", "night"}, 1);
        project.uncategorized_cards.append(std::make_shared<Card>("<p>Who wrote the letter?</p>"));
        Timeline& timeline = *project.timelines.find(QStringLiteral("Timeline 1"));
        timeline.strips = {std::make_shared<Strip>("Mara", 1, encode_strip_filter({}, {"mara"}, {})),
                           std::make_shared<Strip>("Town by day", 4, encode_strip_filter({"town", "jonas"}, {}, {"night"})),
                           std::make_shared<Strip>("Night", 6, encode_strip_filter({}, {"night"}, {})),
                           std::make_shared<Strip>("Everything else", 9, QString())};
        timeline.strips.last()->collapsed = true;
        window.context().outliner_model().build_tree();
        window.components().planner.commands().planner_refresh().refresh_planner();

        BenchTimelineWindow host(window, theme);
        TimelineWidget tab(window.context(), window.components().planner, host);
        tab.set_work_sidebar_content(new_work_sidebar(window.components().planner));
        tab.resize(1366, 768);
        tab.show();
        QCoreApplication::processEvents();
        write_picture(tab, folder, theme.toLower() + "_small");
        tab.set_work_sidebar_visible(true);
        TimeCardWidget* dragged = tab.strip_contents[0]->card_widgets.value(2);
        if (dragged) {
            tab.start_drag(dragged);
            dragged->move(dragged->pos() + QPoint(150, 90));
        }
        write_picture(tab, folder, theme.toLower() + "_dragging");
        if (dragged)
            tab.end_drag(QPoint(-1000, -1000));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_resources();
    apply_theme(app, QStringLiteral("Light"), QStringLiteral("serif"), 10);
    MainWindow window;
    window.session().project() = generated_project();
    give_cards(window.session().project());
    give_strips(window.session().project());
    BenchTimelineWindow host(window, QStringLiteral("Light"));

    std::vector<InteractionTiming> opens;
    std::unique_ptr<TimelineWidget> timeline;
    for (int run = 0; run < RUNS; ++run) {
        timeline.reset();
        opens.push_back(time_interaction(
            [&] {
                timeline = std::make_unique<TimelineWidget>(window.context(), window.components().planner, host);
                timeline->resize(1366, 768);
                timeline->show();
            },
            [&] { paint(*timeline); }));
    }
    int shown = 0;
    for (const StripContent* row : timeline->strip_contents)
        shown += int(row->card_widgets.size());
    std::printf("Timeline tab, large project (%d scenes, %lld cards, %lld strips, %d cards shown)\n",
                GENERATED_SCENES, qlonglong(window.session().project().get_all_cards().size()),
                qlonglong(timeline->strip_contents.size()), shown);
    std::printf("  first open %.1f ms\n", opens.front().total_ms);
    report_interaction("Timeline tab opened (build, lay out, paint)", median_timing(opens));
    const InteractionTiming refresh = median_interaction(
        RUNS, [&] { timeline->follow_planner_refresh(); },
        [&] {
            QCoreApplication::processEvents();
            paint(*timeline);
        });
    report_interaction("Timeline refresh after a planner change", refresh);
    report_scene_card_commands(window, *timeline);
    report_scrolling(*timeline);
    int zoom_run = 0;
    const InteractionTiming zoom = median_interaction(
        RUNS, [&] { ++zoom_run % 2 ? timeline->zoom_in() : timeline->zoom_out(); }, [&] { paint(*timeline); });
    report_interaction("Timeline zoom one step", zoom);
    report_sidebar_commands(window, *timeline);
    if (argc > 1) {
        write_picture(*timeline, QString::fromLocal8Bit(argv[1]), "light_large");
        timeline.reset();
        take_pictures(app, window, QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
