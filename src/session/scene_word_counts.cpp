/*
 * Adds up the words of a book's scenes, counting again only the texts that differ from those of
 * the previous total. texts_of gathers the ids and texts, total counts them and replaces the
 * stored counts, and known_words looks up a single one. One mutex guards the stored counts.
 */
#include "session/scene_word_counts.h"

#include "model/text_statistics.h"

SceneWordCounts& SceneWordCounts::instance()
{
    static SceneWordCounts counts;
    return counts;
}

QList<SceneText> SceneWordCounts::texts_of(const QList<std::shared_ptr<Scene>>& scenes)
{
    QList<SceneText> texts;
    texts.reserve(scenes.size());
    for (const std::shared_ptr<Scene>& scene : scenes)
        texts.append({scene->id, scene->current_version_text(SceneTextKind::Book)});
    return texts;
}

qint64 SceneWordCounts::total(const QList<SceneText>& scenes)
{
    std::lock_guard lock(mutex_);
    // Built afresh and swapped in at the end, which drops scenes missing from this call. If two
    // texts of 3 and 5 words share an id, the total gains 8, but only the later count is kept.
    QHash<QString, Counted> counted;
    counted.reserve(scenes.size());
    qint64 words = 0;
    for (const SceneText& scene : scenes) {
        const auto known = by_scene_.constFind(scene.scene_id);
        // Two scenes with one id (a damaged file) still each get their own text's count.
        Counted count = known != by_scene_.cend() && known->text == scene.text
                            ? *known
                            : Counted{scene.text, count_words_in_html(scene.text)};
        words += count.words;
        counted.insert(scene.scene_id, std::move(count));
    }
    by_scene_ = std::move(counted);
    return words;
}

std::optional<int> SceneWordCounts::known_words(const SceneText& scene)
{
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return std::nullopt;
    const auto known = by_scene_.constFind(scene.scene_id);
    if (known == by_scene_.cend() || known->text != scene.text)
        return std::nullopt;
    return known->words;
}
