// What the benchmarks share: the large project they time (1,000 scenes holding 500,000 words of
// prose unless told another number of scenes, each scene with one tagged card and some writing
// statistics; seeded, so every run times the same project), the seal keys its to_dict needs, and
// the median timer.
#pragma once

#include "model/project.h"
#include "platform/torvel_core.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

inline constexpr int GENERATED_CHAPTERS = 50;
inline constexpr int GENERATED_SCENES_PER_CHAPTER = 20;
inline constexpr int GENERATED_WORDS_PER_SCENE = 500;
inline constexpr int GENERATED_SCENES = GENERATED_CHAPTERS * GENERATED_SCENES_PER_CHAPTER;
inline constexpr int GENERATED_WORDS = GENERATED_SCENES * GENERATED_WORDS_PER_SCENE;

inline QString generated_scene_html(QRandomGenerator& random)
{
    constexpr int WORDS_PER_PARAGRAPH = 50;
    static const QStringList WORDS{"the",    "quiet", "harbour", "lantern", "whispered", "across",     "ninety",
                                   "winter", "stone", "café",    "river",   "she",       "remembered", "nothing"};
    QString html;
    for (int w = 0; w < GENERATED_WORDS_PER_SCENE; ++w) {
        if (w % WORDS_PER_PARAGRAPH == 0)
            html += w == 0 ? "<p>" : "</p><p>";
        html += WORDS[random.bounded(WORDS.size())] + ' ';
    }
    return html + "</p>";
}

// `scenes` scenes in chapters of GENERATED_SCENES_PER_CHAPTER, the last one shorter when they do
// not divide evenly. The first 1,000 scenes are the same whatever the count.
inline Project generated_project(int scenes = GENERATED_SCENES)
{
    QRandomGenerator random(7);
    Project project;
    auto act = project.books[0]->acts[0];
    act->chapters.clear();
    for (int first = 0, c = 0; first < scenes; first += GENERATED_SCENES_PER_CHAPTER, ++c) {
        auto chapter = std::make_shared<Chapter>(QStringLiteral("Chapter %1").arg(c + 1));
        for (int s = 0; s < std::min(GENERATED_SCENES_PER_CHAPTER, scenes - first); ++s) {
            auto scene = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(s + 1));
            scene->book_versions[1] = generated_scene_html(random);
            scene->cards.append(std::make_shared<Card>("<p>A card</p>", QStringList{"hero"}));
            scene->version_stats.book[1]["keystrokes"] = random.bounded(10000);
            chapter->scenes.append(scene);
        }
        act->chapters.append(chapter);
    }
    return project;
}

// Random keys for the run: a benchmark seals but never opens what it seals.
inline void configure_bench_core_keys()
{
    QByteArray key(32, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(key.data()), 8);
    torvel_core::configure({key, key});
}

// The median wall time of `runs` runs of `work`, in milliseconds.
template <typename Work>
double median_ms(int runs, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
