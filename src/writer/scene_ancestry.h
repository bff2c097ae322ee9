// The book, act and chapter above a scene, found by walking the project's tree.
#pragma once

#include "model/story_tree.h"

#include <QList>

#include <memory>

class Project;
struct LinkedSource;

struct SceneAncestry {
    std::shared_ptr<Book> book;
    std::shared_ptr<Act> act;
    std::shared_ptr<Chapter> chapter;
};

// All three empty for a scene that no chapter holds.
SceneAncestry scene_ancestry(const Project& project, const Scene& scene);

// The Sources items linked to the scene or to the chapter, act or book that holds it.
QList<LinkedSource> sources_linked_to_scene(const Project& project, const Scene& scene);
