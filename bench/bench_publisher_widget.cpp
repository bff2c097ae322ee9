// The Publisher tab's own work on the large project: building the tab, switching content types
// (a panel is built afresh each time), collecting and saving the settings record, and applying a
// stored one, each as the median of several runs. With a folder argument it also shows the tab at
// 1366 × 768 in each content type under both themes and writes a picture of each into the folder.
#include "bench_publisher_window.h"
#include "bench_window.h"
#include "designed_book/designed_book_panel.h"
#include "generated_project.h"
#include "model/project_container.h"
#include "publishing/publish_progress.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int RUNS = 15;

void take_pictures(QApplication& app, PublisherWidget& publisher, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        for (const QString& type : {QUICK_PUBLISH, STYLED_BOOK, SCREENPLAY, DESIGNED_BOOK}) {
            publisher.choose_content_type(type);
            // The title page form open, so that the pictures show all of a panel's rows.
            for (QCheckBox* check : publisher.findChildren<QCheckBox*>())
                if (check->objectName().endsWith(QLatin1String("_text_title_check")))
                    check->setChecked(true);
            QTest::qWait(50);
            const QString name = QStringLiteral("%1/%2_%3.png").arg(folder, theme.toLower(), type.toLower().replace(' ', '_'));
            publisher.grab().save(name);
            std::printf("wrote %s\n", qPrintable(name));
        }
        // The bar and the line under the buttons after a run, written and failed.
        publisher.choose_content_type(QUICK_PUBLISH);
        PublishProgress& progress = *publisher.publish_progress();
        const std::pair<QString, std::function<void()>> endings[]{
            {QStringLiteral("saved"), [&] { progress.finish_ok(QStringLiteral("/home/writer/Books/The Lighthouse.pdf")); }},
            {QStringLiteral("failed"), [&] { progress.finish_error(QStringLiteral("The renderer stopped on the document.")); }},
        };
        for (const auto& [ending, finish] : endings) {
            progress.start(QStringLiteral("Publishing PDF…"));
            QTest::qWait(400);
            finish();
            // The buttons sit at the foot of the settings.
            for (QScrollArea* area : publisher.findChildren<QScrollArea*>())
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QTest::qWait(50);
            const QString name = QStringLiteral("%1/%2_run_%3.png").arg(folder, theme.toLower(), ending);
            publisher.grab().save(name);
            std::printf("wrote %s\n", qPrintable(name));
        }
        progress.reset();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    Project project = generated_project();
    // Saved, so that the Designed Book's summary reads the file (off the GUI thread) as it would.
    QTemporaryDir saved;
    project.file_path = saved.filePath(QStringLiteral("large.tvl"));
    write_tvl_dict(*project.file_path, project.to_dict());
    BenchPublisherWindow window(project);

    std::unique_ptr<PublisherWidget> publisher;
    const auto process_events = [] { QCoreApplication::processEvents(); };
    const InteractionTiming build = median_interaction(
        RUNS, [&] { publisher = std::make_unique<PublisherWidget>(window); }, [] {});
    publisher->set_designed_book_mode(new DesignedBookPublishing(publisher.get()));
    publisher->resize(1366, 768);
    publisher->show();
    QCoreApplication::processEvents();

    std::printf("Publisher tab, large project (%d scenes)\n", GENERATED_SCENES);
    report_interaction("Publisher tab built", build);
    // One switch is one interaction: each run first moves away from the type, untimed.
    for (const QString& type : {STYLED_BOOK, SCREENPLAY, DESIGNED_BOOK, QUICK_PUBLISH}) {
        std::vector<InteractionTiming> runs;
        for (int run = 0; run < RUNS; ++run) {
            publisher->on_content_type_changed(type == QUICK_PUBLISH ? SCREENPLAY : QUICK_PUBLISH);
            process_events();
            runs.push_back(time_interaction([&] { publisher->on_content_type_changed(type); }, process_events));
        }
        report_interaction(qPrintable(QStringLiteral("Publisher: content type switched to %1").arg(type)),
                           median_timing(std::move(runs)));
    }
    // The Designed Book's summary is redrawn at each change of its settings.
    publisher->on_content_type_changed(DESIGNED_BOOK);
    process_events();
    report_interaction("Designed Book: a setting changed, summary redrawn",
                       median_interaction(
                           RUNS,
                           [&] {
                               auto* breaks = publisher->findChild<QCheckBox*>(QStringLiteral("chapter_breaks_check"));
                               breaks->setChecked(!breaks->isChecked());
                           },
                           process_events));
    publisher->on_content_type_changed(QUICK_PUBLISH);
    report_interaction("Publisher settings collected and saved",
                       median_interaction(
                           RUNS, [&] { publisher->save_settings_to_project(); }, [] {}));
    report_interaction("Publisher settings record applied",
                       median_interaction(
                           RUNS, [&] { publisher->load_settings_from_project(); }, process_events));

    if (argc > 1)
        take_pictures(app, *publisher, QString::fromLocal8Bit(argv[1]));
    return 0;
}
