// Times "Publish Designed Book" of a book of about 300 pages (6 × 9 in, 170 scenes of 500 words)
// through the Publisher of the studio's window, from the click to the saved file, beside "Publish
// PDF" of the same saved text as a Styled Book, first with the processors this benchmark may use
// as the machine leaves them (`taskset -c 0-3` gives it four), then with half of them kept busy;
// prints both times and their ratio under each load, as rows of the benchmark table too (goal:
// at most 1.5). While the designed run goes on, a timer on the GUI thread measures the longest
// turn of the event loop before the assembly (steps 1 to 4 and the step-2b hand-off) and during
// it (one page drawn per turn). Then a second run is cancelled in step 3 and the time from the
// confirmed Cancel to the run's end is printed. Before the runs, the summary of the design is
// timed as it is drawn again at each change of a setting.
#include "bench_prompts.h"
#include "bench_window.h"
#include "busy_processors.h"
#include "designed_book/designed_book_panel.h"
#include "designed_book/designed_project.h"
#include "designed_book/publish_worker.h"
#include "designed_book/render_worker.h"
#include "generated_project.h"
#include "model/project_container.h"
#include "platform/json_text.h"
#include "publishing/pdf_pages.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int SCENES = 170;
constexpr int PROBE_MS = 2;

// The prompts of an unattended run: every question answered Yes, the run's own questions too.
class YesPrompts : public BenchPrompts {
public:
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    int exec_dialog(QDialog& dialog) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog); box && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
        return dialog.result();
    }
    void critical_with_details(QWidget*, const QString& title, const QString& text, const QString& details) override
    {
        messages << title + ": " + text + "\n" + details;
    }
};

// A 6 × 9 in master page with a chapter banner, over the generated book.
ordered_json six_by_nine_design(const std::string& book_id)
{
    using namespace designed_project;
    const ordered_json size{{"logical_width", 152.4},
                            {"logical_height", 228.6},
                            {"logical_margins", {{"top", 18}, {"bottom", 18}, {"left", 15}, {"right", 20}}}};
    ordered_json items{page("Body", "Main Content", size), frame("Banner", 300, {"Chapter Start"})};
    items[1]["ignore_blanks"] = false;
    return {{"items", items},
            {"content_manager", {{"contents", {content("c-master", "M", true, true, book_id)}}}},
            {"layout_manager", {{"layouts", {layout("M", {ref("page", "Body"), ref("frame", "Banner")})}}}}};
}

void set_compile_directory(const QString& settings_file, const QString& folder)
{
    QFile file(settings_file);
    ordered_json values = ordered_json::object();
    if (file.open(QIODevice::ReadOnly))
        values = loads(file.readAll().toStdString());
    file.close();
    values["compile_directory"] = folder;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::fromStdString(dumps(values, {.indent = 4})));
}

int pages_of(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? pdf_page_count(file.readAll()) : 0;
}

// Turns the event loop until `done`, measuring the longest turn while `in_assembly` is false and
// while it is true.
struct Turns {
    double before_assembly_ms = 0;
    double in_assembly_ms = 0;
};
template <typename Done, typename InAssembly>
Turns run_until(Done done, InAssembly in_assembly)
{
    Turns turns;
    QElapsedTimer since_tick;
    QTimer probe;
    probe.setInterval(PROBE_MS);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double gap = double(since_tick.nsecsElapsed()) / 1e6 - PROBE_MS;
        double& longest = in_assembly() ? turns.in_assembly_ms : turns.before_assembly_ms;
        longest = std::max(longest, gap);
        since_tick.restart();
    });
    since_tick.start();
    probe.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return turns;
}

}  // namespace

int main(int argc, char* argv[])
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    // BENCH_LOG_RULES adds rules ("publish_book.info=true") to see a run's own log lines.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false\n")
                                     + qEnvironmentVariable("BENCH_LOG_RULES"));
    configure_bench_core_keys();
    use_program_look(app);

    QTemporaryDir folder;
    const QDir root(folder.path());
    Project generated = generated_project(SCENES);
    const std::string book_id = generated.books[0]->id.toStdString();
    ordered_json record = generated.to_dict();
    record["designer"] = six_by_nine_design(book_id);
    const QString project_path = root.filePath(QStringLiteral("novel.tvl"));
    write_tvl_dict(project_path, record, true);

    auto owned_prompts = std::make_unique<YesPrompts>();
    YesPrompts& prompts = *owned_prompts;
    install_prompts(std::move(owned_prompts));
    MainWindow window;
    window.session().open_project_with_path(project_path);
    window.resize(1366, 768);
    window.show();
    settle_window();
    set_compile_directory(window.settings().file_path(), root.filePath(QStringLiteral("compile")));
    window.show_built_tab(QStringLiteral("publisher"));
    PublisherWidget& publisher = *window.publisher_page();
    settle_window();

    // The Styled Book PDF of the same text, the renderer warmed by a first run.
    const auto styled_publish = [&] {
        publisher.choose_content_type(STYLED_BOOK);
        prompts.path = root.filePath(QStringLiteral("styled.pdf"));
        bool finished = false;
        const QMetaObject::Connection ended =
            QObject::connect(&publisher, &PublisherWidget::publish_finished, [&](bool) { finished = true; });
        QElapsedTimer timer;
        timer.start();
        publisher.publish_pdf();
        run_until([&] { return finished; }, [] { return false; });
        QObject::disconnect(ended);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    styled_publish();

    // The summary of the saved design drawn, as the writer sees it before clicking.
    auto* mode = publisher.findChild<DesignedBookPublishing*>();
    bool summary_drawn = false;
    QObject::connect(mode, &DesignedBookMode::summary_outdated, [&] { summary_drawn = true; });
    publisher.choose_content_type(DESIGNED_BOOK);
    QElapsedTimer summary_wait;
    summary_wait.start();
    while (!summary_drawn && summary_wait.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    settle_window();
    // The summary drawn again at each change of a setting, as the writer ticks a box.
    auto* breaks = publisher.findChild<QCheckBox*>(QStringLiteral("chapter_breaks_check"));
    report_interaction("Designed Book: a setting changed, the summary of a design redrawn",
                       median_interaction(
                           15, [&] { breaks->click(); }, [] { QCoreApplication::processEvents(); }),
                       KEYSTROKE_GOAL_MS);
    // Chapters on pages of their own again, as the book is designed: each its own document.
    if (!breaks->isChecked())
        breaks->click();
    DesignedBookRun& designed = mode->run();
    // As many worker processes as the processors free, as the studio chooses them.
    designed.set_worker_processes({.program = QStringLiteral(TORVEL_PROGRAM_DIR "/torvel")});

    for (const bool busy : {false, true}) {
        const std::unique_ptr<HalfBusy> load = busy ? std::make_unique<HalfBusy>() : nullptr;
        const QString conditions = load_conditions(load.get(), free_processors());
        const double styled_ms = styled_publish();
        publisher.choose_content_type(DESIGNED_BOOK);
        settle_window();
        prompts.path = root.filePath(QStringLiteral("designed.pdf"));
        bool assembling = false;
        QElapsedTimer timer;
        timer.start();
        mode->publish_book();
        // When each stage of the run began, as its status line tells.
        QMap<QString, double> stage_start_ms;
        const auto mark = [&](const QString& stage) {
            stage_start_ms.insert(stage, double(timer.nsecsElapsed()) / 1e6);
        };
        QObject::connect(designed.worker(), &PublishWorker::status, [&](const QString& text) {
            for (const char* stage : {"Publishing chapter PDFs…", "Chapter PDFs complete", "Book plan built"})
                if (text == QString::fromUtf8(stage) && !stage_start_ms.contains(text))
                    mark(text);
        });
        QObject::connect(designed.worker(), &PublishWorker::ready_for_assembly, [&] {
            assembling = true;
            mark(QStringLiteral("assembly"));
        });
        const Turns turns = run_until([&] { return !designed.is_running(); }, [&] { return assembling; });
        const double designed_ms = double(timer.nsecsElapsed()) / 1e6;
        const double chapters_ms = stage_start_ms.value(QStringLiteral("Publishing chapter PDFs…"));
        const double chapters_done_ms = stage_start_ms.value(QStringLiteral("Chapter PDFs complete"));
        const double assembly_ms = stage_start_ms.value(QStringLiteral("assembly"));

        std::printf("%s\n", qPrintable(conditions));
        std::printf("  Styled Book PDF:        %8.0f ms, %d pages\n", styled_ms, pages_of(root.filePath("styled.pdf")));
        std::printf("  Publish Designed Book:  %8.0f ms, %d pages, %.2f x the Styled Book (goal <= 1.5)\n", designed_ms,
                    pages_of(root.filePath("designed.pdf")), designed_ms / styled_ms);
        std::printf(
            "    of which: set-up %.0f ms, chapter PDFs %.0f ms, book plan %.0f ms, assembly and save %.0f ms\n",
            chapters_ms, chapters_done_ms - chapters_ms, assembly_ms - chapters_done_ms, designed_ms - assembly_ms);
        std::printf("  longest GUI turn, steps 1-4 and 2b: %6.1f ms (goal <= 50); in the assembly: %6.1f ms\n",
                    turns.before_assembly_ms, turns.in_assembly_ms);
        report_ratio(busy ? "Publish Designed Book beside Styled Book PDF, busy"
                          : "Publish Designed Book beside Styled Book PDF",
                     conditions, designed_ms / styled_ms, 1.5);
    }

    // A run cancelled in step 3, as the writer confirming Cancel does.
    auto* panel = qobject_cast<DesignedBookPanel*>(publisher.mode_panel());
    mode->publish_book();
    while (panel->status_label()->text() != QStringLiteral("Publishing chapter PDFs…") && designed.is_running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer in_step_three;
    in_step_three.start();
    while (in_step_three.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QElapsedTimer cancel_timer;
    cancel_timer.start();
    panel->cancel_button()->click();
    run_until([&] { return !designed.is_running(); }, [] { return false; });
    const double cancel_ms = double(cancel_timer.nsecsElapsed()) / 1e6;

    std::printf("cancel in step 3 to the run's end:  %6.0f ms (goal < 1000), status \"%s\"\n", cancel_ms,
                qPrintable(panel->status_label()->text()));
    for (const QString& message : std::as_const(prompts.messages))
        std::printf("message: %s\n", qPrintable(message));
    return 0;
}
