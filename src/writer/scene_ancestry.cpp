#include "writer/scene_ancestry.h"

#include "model/project.h"
#include "model/story_walk.h"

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
