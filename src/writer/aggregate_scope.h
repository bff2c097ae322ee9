// Which scenes the continuous view shows for a chapter, an act or a book, and the weight of the
// boundary between each two neighbours: "act" where the acts differ, else "chapter" where the
// chapters differ, else "scene".
#pragma once

#include "model/story_tree.h"

#include <QList>
#include <QStringList>

#include <memory>

class Project;

inline const QString SEP_SCENE = QStringLiteral("scene");
inline const QString SEP_CHAPTER = QStringLiteral("chapter");
inline const QString SEP_ACT = QStringLiteral("act");

// Where a scene sits: the first chapter, in story order, that holds it, with its act and book.
struct SceneLocation {
    std::shared_ptr<Book> book;
    std::shared_ptr<Act> act;
    std::shared_ptr<Chapter> chapter;
};
std::optional<SceneLocation> locate_scene(const Project& project, const Scene* scene);

// The scenes of a scope in story order and the separator kinds between them (one fewer).
struct ScopeColumn {
    QList<std::shared_ptr<Scene>> scenes;
    QStringList kinds;

    bool operator==(const ScopeColumn&) const = default;
};

// `scope` "chapter", "act" or "book" around `anchor`; any other scope gives the anchor alone, and
// an anchor in no chapter of the project gives nothing.
ScopeColumn scope_column(const Project& project, const std::shared_ptr<Scene>& anchor, const QString& scope);

// The first scene of the project in story order; none in a project without scenes.
std::shared_ptr<Scene> first_scene_of(const Project& project);
