// The Finder on the large project (1,000 scenes, 500,000 words): what a search costs the GUI
// thread (storing the editors and copying the project's texts out), the search itself on its
// worker for a common word and for a rare one, the time from the end of the typing pause to the
// rows on screen, the longest stall of the window while a long result list is laid out and
// painted, and the longest keystroke in the search box while a search runs. Prints medians.
#include "app/main_window.h"
#include "bench_window.h"
#include "finder/finder_corpus.h"
#include "finder/finder_dialog.h"
#include "finder/finder_search.h"
#include "generated_project.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int RUNS = 7;
const QString RARE_WORD = QStringLiteral("zeppelin");
const QStringList ALL_CATEGORIES{CATEGORY_WRITER, CATEGORY_PLANNER_TIMELINE, CATEGORY_ATLAS, CATEGORY_SOURCES};

bool search_answered(const FinderDialog& finder)
{
    const QString status = finder.status_label->text();
    return status.startsWith(QLatin1String("Found")) || status.startsWith(QLatin1String("No matches"));
}

// Milliseconds from the search's start to its rows in the list.
double time_to_rows(FinderDialog& finder, const QString& query)
{
    finder.clear_results();
    finder.search_box->blockSignals(true);
    finder.search_box->setText(query);
    finder.search_box->blockSignals(false);
    QElapsedTimer timer;
    timer.start();
    finder._perform_search();
    while (!search_answered(finder))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The longest single pass of the event loop over `ms`: what the writer would feel as a freeze.
double longest_stall_ms(int ms)
{
    double longest = 0;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < ms) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
    }
    return longest;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    configure_bench_core_keys();

    MainWindow window;
    Project generated = generated_project();
    const std::shared_ptr<Scene> rare = generated.get_flat_scenes().at(777);
    rare->book_versions[1].replace(QStringLiteral("<p>"), QStringLiteral("<p>") + RARE_WORD + u' ');
    Project& project = show_with_project(window, std::move(generated));
    QCoreApplication::processEvents();

    const double corpus_ms = median_ms(RUNS, [&] { (void)FinderCorpus::of(project); });
    const FinderCorpus corpus = FinderCorpus::of(project);
    qsizetype common_rows = 0;
    qsizetype rare_rows = 0;
    const double common_ms =
        median_ms(RUNS, [&] { common_rows = FinderSearch(corpus, QStringLiteral("the")).run(ALL_CATEGORIES).size(); });
    const double rare_ms =
        median_ms(RUNS, [&] { rare_rows = FinderSearch(corpus, RARE_WORD).run(ALL_CATEGORIES).size(); });

    window.show_finder();
    FinderDialog& finder = *window.finder();
    QCoreApplication::processEvents();
    std::vector<double> common_to_rows, rare_to_rows, stalls;
    for (int run = 0; run < RUNS; ++run) {
        common_to_rows.push_back(time_to_rows(finder, QStringLiteral("the")));
        stalls.push_back(longest_stall_ms(400));
        rare_to_rows.push_back(time_to_rows(finder, RARE_WORD));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };

    // Keystrokes while searches run: each one restarts the pause, and every pause that ends starts
    // a search that cancels the one before.
    double longest_key_ms = 0;
    finder.search_box->clear();
    for (const QChar c : QStringLiteral("the harbour lantern whispered")) {
        QElapsedTimer key;
        key.start();
        QTest::keyClick(finder.search_box, c.toLatin1());
        longest_key_ms = std::max(longest_key_ms, double(key.nsecsElapsed()) / 1e6);
        finder._perform_search();  // as if the pause had ended after every key
        longest_key_ms = std::max(longest_key_ms, double(key.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }

    std::printf("scenes: %d, words: %d\n", GENERATED_SCENES, GENERATED_WORDS);
    std::printf("copying the project's texts for a search (GUI thread): %.1f ms\n", corpus_ms);
    std::printf("search for a common word, on the worker: %.1f ms (%lld rows)\n", common_ms,
                static_cast<long long>(common_rows));
    std::printf("search for a rare word, on the worker: %.1f ms (%lld rows)\n", rare_ms,
                static_cast<long long>(rare_rows));
    std::printf("typing pause to rows in the list, common word: %.1f ms\n", median(common_to_rows));
    std::printf("typing pause to rows in the list, rare word: %.1f ms\n", median(rare_to_rows));
    std::printf("longest stall while the common word's rows are laid out and painted: %.1f ms\n", median(stalls));
    std::printf("longest keystroke plus search start while searches run: %.1f ms\n", longest_key_ms);
    return 0;
}
