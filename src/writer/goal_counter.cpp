/*
 * Chapter and project totals are sums of scene_count, so they share its cache; words and lines are
 * kept apart because one scene can have a count of both.
 */
#include "writer/goal_counter.h"

#include "model/project.h"
#include "model/text_statistics.h"
#include "model/version_slots.h"

qint64 GoalCounter::scene_count(const Scene& scene, bool script)
{
    // A current version that is_version_slot rejects is counted as version 1.
    const int version = is_version_slot(scene.current_version) ? scene.current_version : 1;
    const QString& text = script ? scene.screenplay_versions[version] : scene.book_versions[version];
    QHash<QString, Counted>& cache = script ? lines_ : words_;
    const auto cached = cache.constFind(scene.id);
    // The id alone does not make a hit: an edit or a switch of version changes the text under the
    // same id, and the insert below then replaces the old entry.
    if (cached != cache.cend() && cached->text == text)
        return cached->count;
    const qint64 count = script ? count_nonblank_lines_in_html(text) : count_words_in_html(text);
    cache.insert(scene.id, {text, count});
    return count;
}

qint64 GoalCounter::chapter_total(const Chapter& chapter, bool script)
{
    qint64 total = 0;
    for (const std::shared_ptr<Scene>& scene : chapter.scenes)
        total += scene_count(*scene, script);
    return total;
}

qint64 GoalCounter::project_total(const Project& project, bool script)
{
    qint64 total = 0;
    for (const std::shared_ptr<Scene>& scene : project.get_flat_scenes())
        total += scene_count(*scene, script);
    return total;
}
