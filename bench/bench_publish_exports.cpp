// Times "Export Word Doc" of the large project (1,000 scenes, 500,000 words, in the editors' stored
// form) and "Publish Fountain" of a screenplay of about 120 pages through the Publisher tab, from
// the click to the run's report, as medians of a few runs: the longest turn the GUI thread held
// and the whole. The figures of the files written (size, paragraphs, pages) are printed beside,
// and the Word file is read back by our own reader, so a run that wrote nothing cannot pass.
// Given a folder as its argument, the benchmark leaves the files there, for other programs to open.
#include "bench_prompts.h"
#include "bench_publisher_window.h"
#include "bench_window.h"
#include "editor_project.h"
#include "interchange/fountain_lines.h"
#include "interchange/fountain_script.h"
#include "platform/docx_reader.h"
#include "platform/prompts.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_widget.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 3;
// A page of script: a heading, then exchanges of action, cue, parenthetical and speech.
constexpr int SCRIPT_SCENES = 120;
constexpr int EXCHANGES_PER_SCENE = 8;

QString script_page(int scene)
{
    QList<std::pair<QString, int>> lines{{QStringLiteral("INT. LIGHTHOUSE ROOM %1 - NIGHT").arg(scene), 0}};
    for (int exchange = 0; exchange < EXCHANGES_PER_SCENE; ++exchange) {
        lines.append({QStringLiteral("The lamp turns slowly above them, throwing its long beam over the black water "
                                     "while the wind pulls at the shutters."),
                      0});
        lines.append({exchange % 2 ? QStringLiteral("MARA") : QStringLiteral("TOMAS (V.O.)"), 211});
        lines.append({QStringLiteral("(quietly)"), 150});
        lines.append({QStringLiteral("Nothing stays where you leave it, not the boats, not the light, not us."), 134});
    }
    return screenplay_html(lines);
}

Project script_project()
{
    Project project = generated_project(SCRIPT_SCENES);
    int number = 0;
    for (const auto& scene : project.get_flat_scenes())
        scene->screenplay_versions[1] = script_page(++number);
    return project;
}

// Runs the export as a click would, and waits for its report.
InteractionTiming timed_export(PublisherWidget& publisher, bool word, bool& written)
{
    QEventLoop loop;
    const auto connection = QObject::connect(&publisher, &PublisherWidget::publish_finished, &loop, [&](bool ok) {
        written = ok;
        loop.quit();
    });
    const InteractionTiming timing =
        time_interaction([&] { word ? publisher.publish_docx() : publisher.publish_fountain(); }, [&] { loop.exec(); });
    QObject::disconnect(connection);
    return timing;
}

InteractionTiming median_export(PublisherWidget& publisher, bool word, const char* name)
{
    std::vector<InteractionTiming> runs;
    for (int run = 0; run < RUNS; ++run) {
        bool written = false;
        runs.push_back(timed_export(publisher, word, written));
        std::printf("%s run %d: %.0f ms, longest turn %.1f ms%s\n", name, run + 1, runs.back().total_ms,
                    runs.back().longest_turn_ms, written ? "" : " (NOT WRITTEN)");
        if (!written)
            std::exit(1);
    }
    return median_timing(runs);
}

void time_word_export(BenchPrompts& answers, const QDir& folder)
{
    Project project = editor_project();
    BenchPublisherWindow window(project);
    PublisherWidget publisher(window);
    publisher.choose_content_type(QUICK_PUBLISH);
    answers.path = folder.filePath(QStringLiteral("large.docx"));
    const InteractionTiming timing = median_export(publisher, true, "Word export");
    const QList<DocxParagraph> paragraphs = read_docx_paragraphs(answers.path);
    qsizetype words = 0;
    for (const DocxParagraph& paragraph : paragraphs)
        words += paragraph.text().split(u' ', Qt::SkipEmptyParts).size();
    std::printf("Word file: %.1f MB, %lld paragraphs, %lld words read back\n",
                double(QFileInfo(answers.path).size()) / 1e6, qlonglong(paragraphs.size()), qlonglong(words));
    report_interaction("Export Word Doc (1,000 scenes, 500,000 words)", timing);
}

void time_fountain_export(BenchPrompts& answers, const QDir& folder)
{
    Project project = script_project();
    BenchPublisherWindow window(project);
    PublisherWidget publisher(window);
    publisher.choose_content_type(SCREENPLAY);
    answers.path = folder.filePath(QStringLiteral("script.fountain"));
    const InteractionTiming timing = median_export(publisher, false, "Fountain export");
    QFile file(answers.path);
    if (!file.open(QIODevice::ReadOnly))
        std::exit(1);
    const QList<FountainElement> elements =
        parse_fountain_lines(fountain_text_lines(QString::fromUtf8(file.readAll())));
    std::printf("Fountain file: %.0f kB, %lld elements, %d pages\n", double(file.size()) / 1e3,
                qlonglong(elements.size()), fountain_script(elements).pages());
    report_interaction("Publish Fountain (120-page script)", timing);
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    use_program_resources();
    auto owned_prompts = std::make_unique<BenchPrompts>();
    BenchPrompts& answers = *owned_prompts;
    install_prompts(std::move(owned_prompts));
    QTemporaryDir scratch;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path());
    time_word_export(answers, folder);
    time_fountain_export(answers, folder);
    for (const QString& message : answers.messages)
        if (!message.startsWith(QLatin1StringView("Success")))
            std::printf("  said: %s\n", qPrintable(QString(message).replace(u'\n', u' ')));
    return 0;
}
