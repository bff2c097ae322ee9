// The Finder on the large project (1,000 scenes, 500,000 words): what a search costs the GUI
// thread (storing the editors and copying the project's texts out), the search itself on its
// worker for a common word and for a rare one, the time from the end of the typing pause to the
// rows on screen with the longest turn until they are laid out and painted, and the longest
// keystroke in the search box while a search runs. Reports medians.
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

// A search from the end of the typing pause: the time until its rows are in the list, and the
// longest turn until then and while the rows are laid out and painted in the 400 ms after.
InteractionTiming time_search(FinderDialog& finder, const QString& query)
{
    constexpr int LAYOUT_WATCH_MS = 400;
    finder.clear_results();
    finder.search_box->blockSignals(true);
    finder.search_box->setText(query);
    finder.search_box->blockSignals(false);
    InteractionTiming timing = time_interaction([&] { finder._perform_search(); },
                                                [&] {
                                                    while (!search_answered(finder))
                                                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                                                });
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < LAYOUT_WATCH_MS)
        QCoreApplication::processEvents();
    timing.longest_turn_ms = std::max(timing.longest_turn_ms, TurnTimingApplication::instance().take_longest_turn_ms());
    return timing;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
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
    std::vector<InteractionTiming> common_searches, rare_searches;
    for (int run = 0; run < RUNS; ++run) {
        common_searches.push_back(time_search(finder, QStringLiteral("the")));
        rare_searches.push_back(time_search(finder, RARE_WORD));
    }

    // Keystrokes while searches run: each one restarts the pause, and every pause that ends starts
    // a search that cancels the one before.
    finder.search_box->clear();
    double longest_start_ms = 0;
    const TypingTiming typing = time_typing([&] {
        QList<double> keystrokes;
        for (const QChar c : QStringLiteral("the harbour lantern whispered")) {
            QElapsedTimer key;
            key.start();
            QTest::keyClick(finder.search_box, c.toLatin1());
            keystrokes.append(double(key.nsecsElapsed()) / 1e6);
            QElapsedTimer start;
            start.start();
            finder._perform_search();  // as if the pause had ended after every key
            longest_start_ms = std::max(longest_start_ms, double(start.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
        std::sort(keystrokes.begin(), keystrokes.end());
        return keystrokes;
    });

    std::printf("scenes: %d, words: %d\n", GENERATED_SCENES, GENERATED_WORDS);
    std::printf("copying the project's texts for a search (GUI thread): %.1f ms\n", corpus_ms);
    std::printf("search for a common word, on the worker: %.1f ms (%lld rows)\n", common_ms,
                static_cast<long long>(common_rows));
    std::printf("search for a rare word, on the worker: %.1f ms (%lld rows)\n", rare_ms,
                static_cast<long long>(rare_rows));
    report_interaction("Finder search for a common word, rows listed", median_timing(common_searches));
    report_interaction("Finder search for a rare word, rows listed", median_timing(rare_searches));
    report_interaction("Finder's keystroke in the search box while searches run", typing.keys, KEYSTROKE_GOAL_MS);
    report_interaction("Finder's search start after a typing pause, while searches run",
                       {std::max(longest_start_ms, typing.deferred_work.longest_turn_ms), longest_start_ms});
    return 0;
}
