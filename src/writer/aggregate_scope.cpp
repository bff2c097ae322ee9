/*
 * Finds scenes by walking the project's chapters in story order. scope_column first locates its
 * anchor, then walks again and gathers the scenes whose book, act or chapter is the anchor's own.
 */
#include "writer/aggregate_scope.h"

#include "model/project.h"
#include "model/story_walk.h"

std::optional<SceneLocation> locate_scene(const Project& project, const Scene* scene)
{
    std::optional<SceneLocation> found;
    if (!scene)
        return found;
    for_each_chapter(project.books, [&](const std::shared_ptr<Book>& book, const std::shared_ptr<Act>& act,
                                        const std::shared_ptr<Chapter>& chapter) {
        const bool holds = std::any_of(chapter->scenes.cbegin(), chapter->scenes.cend(),
                                       [scene](const std::shared_ptr<Scene>& held) { return held.get() == scene; });
        if (holds)
            found = SceneLocation{book, act, chapter};
        // True ends the walk, so a later chapter that holds the same scene cannot replace the
        // first.
        return holds;
    });
    return found;
}

ScopeColumn scope_column(const Project& project, const std::shared_ptr<Scene>& anchor, const QString& scope)
{
    ScopeColumn column;
    const std::optional<SceneLocation> where = locate_scene(project, anchor.get());
    if (!where)
        return column;
    const bool whole_book = scope == QLatin1String("book");
    const bool whole_act = scope == QLatin1String("act");
    if (!whole_book && !whole_act && scope != QLatin1String("chapter")) {
        column.scenes.append(anchor);
        return column;
    }
    const Act* previous_act = nullptr;
    const Chapter* previous_chapter = nullptr;
    for_each_chapter(project.books, [&](const std::shared_ptr<Book>& book, const std::shared_ptr<Act>& act,
                                        const std::shared_ptr<Chapter>& chapter) {
        const bool in_scope = whole_book ? book == where->book : whole_act ? act == where->act : chapter == where->chapter;
        if (!in_scope)
            return;
        for (const std::shared_ptr<Scene>& scene : chapter->scenes) {
            // Added before its scene, so kinds[i - 1] stands between scenes[i - 1] and scenes[i].
            // Two scenes in one chapter, one in the next and one in another act give "scene",
            // "chapter", "act".
            if (!column.scenes.isEmpty())
                column.kinds.append(act.get() != previous_act             ? SEP_ACT
                                    : chapter.get() != previous_chapter ? SEP_CHAPTER
                                                                        : SEP_SCENE);
            column.scenes.append(scene);
            // These move on with a scene, not with a chapter: an empty chapter between two filled
            // ones adds no separator of its own, and the pair gets a single "chapter".
            previous_act = act.get();
            previous_chapter = chapter.get();
        }
    });
    return column;
}

std::shared_ptr<Scene> first_scene_of(const Project& project)
{
    std::shared_ptr<Scene> first;
    for_each_chapter(project.books, [&](const auto&, const auto&, const std::shared_ptr<Chapter>& chapter) {
        // Chapters without scenes are passed over, so the walk goes on until one has a scene to
        // give.
        if (!chapter->scenes.isEmpty())
            first = chapter->scenes.first();
        return first != nullptr;
    });
    return first;
}
