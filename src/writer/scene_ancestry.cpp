#include "writer/scene_ancestry.h"

#include "model/project.h"
#include "model/story_walk.h"
#include "widgets/source_tile.h"

SceneAncestry scene_ancestry(const Project& project, const Scene& scene)
{
    SceneAncestry found;
    for_each_chapter(project.books, [&](const std::shared_ptr<Book>& book, const std::shared_ptr<Act>& act,
                                        const std::shared_ptr<Chapter>& chapter) {
        for (const std::shared_ptr<Scene>& held : chapter->scenes)
            if (held.get() == &scene) {
                found = {book, act, chapter};
                return true;
            }
        return false;
    });
    return found;
}

QList<LinkedSource> sources_linked_to_scene(const Project& project, const Scene& scene)
{
    const SceneAncestry ancestry = scene_ancestry(project, scene);
    QSet<QString> scope{scene.id};
    if (ancestry.chapter)
        scope.unite({ancestry.chapter->id, ancestry.act->id, ancestry.book->id});
    return linked_sources(project, scope);
}
