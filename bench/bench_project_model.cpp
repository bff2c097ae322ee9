// Times writing and reading a large project: 1,000 scenes holding 500,000 words of prose.
// Prints the median of several runs of to_dict + dumps and of loads + from_dict.
#include "model/project.h"
#include "platform/json_text.h"
#include "platform/torvel_core.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int CHAPTERS = 50;
constexpr int SCENES_PER_CHAPTER = 20;
constexpr int WORDS_PER_SCENE = 500;
constexpr int WORDS_PER_PARAGRAPH = 50;
constexpr int RUNS = 7;

QString scene_html(QRandomGenerator& random)
{
    static const QStringList WORDS{"the",    "quiet", "harbour", "lantern", "whispered", "across",     "ninety",
                                   "winter", "stone", "café",    "river",   "she",       "remembered", "nothing"};
    QString html;
    for (int w = 0; w < WORDS_PER_SCENE; ++w) {
        if (w % WORDS_PER_PARAGRAPH == 0)
            html += w == 0 ? "<p>" : "</p><p>";
        html += WORDS[random.bounded(WORDS.size())] + ' ';
    }
    return html + "</p>";
}

Project generated_project()
{
    QRandomGenerator random(7);
    Project project;
    auto act = project.books[0]->acts[0];
    act->chapters.clear();
    for (int c = 0; c < CHAPTERS; ++c) {
        auto chapter = std::make_shared<Chapter>(QStringLiteral("Chapter %1").arg(c + 1));
        for (int s = 0; s < SCENES_PER_CHAPTER; ++s) {
            auto scene = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(s + 1));
            scene->book_versions[1] = scene_html(random);
            scene->content = scene->book_versions[1];
            scene->cards.append(std::make_shared<Card>("<p>A card</p>", QStringList{"hero"}));
            scene->version_stats.book[1]["keystrokes"] = random.bounded(10000);
            chapter->scenes.append(scene);
        }
        act->chapters.append(chapter);
    }
    return project;
}

template <typename Work>
double median_ms(Work work)
{
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("model.debug=false"));
    QByteArray key(32, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(key.data()), 8);
    torvel_core::configure({key, key});

    const Project project = generated_project();
    std::string text;
    const double write_ms = median_ms([&] { text = dumps(project.to_dict()); });
    size_t scenes_read = 0;
    const double read_ms = median_ms([&] { scenes_read = Project::from_dict(loads(text)).get_flat_scenes().size(); });

    std::printf("project: %d scenes, %d words, %.1f MB of JSON\n", CHAPTERS * SCENES_PER_CHAPTER,
                CHAPTERS * SCENES_PER_CHAPTER * WORDS_PER_SCENE, double(text.size()) / 1e6);
    std::printf("to_dict + dumps:     %8.1f ms (median of %d)\n", write_ms, RUNS);
    std::printf("loads + from_dict:   %8.1f ms (median of %d, %zu scenes read)\n", read_ms, RUNS, scenes_read);
    return 0;
}
