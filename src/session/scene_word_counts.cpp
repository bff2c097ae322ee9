#include "session/scene_word_counts.h"

#include "model/text_statistics.h"

SceneWordCounts& SceneWordCounts::instance()
{
    static SceneWordCounts counts;
    return counts;
}

qint64 SceneWordCounts::total(const QList<std::shared_ptr<Scene>>& scenes)
{
    std::lock_guard lock(mutex_);
    QHash<QString, Counted> counted;
    counted.reserve(scenes.size());
    qint64 words = 0;
    for (const std::shared_ptr<Scene>& scene : scenes) {
        const auto known = by_scene_.constFind(scene->id);
        // Two scenes with one id (a damaged file) still each get their own text's count.
        Counted count = known != by_scene_.cend() && known->text == scene->content
                            ? *known
                            : Counted{scene->content, count_words_in_html(scene->content)};
        words += count.words;
        counted.insert(scene->id, std::move(count));
    }
    by_scene_ = std::move(counted);
    return words;
}
