// The levels of the story tree above the scene: a book holds acts, an act chapters, a chapter
// scenes. Each parent holds its children in order and shares them, so an undo can keep a
// removed child alive and put the same object back.
#pragma once

#include "model/scene.h"

#include <QList>

#include <functional>

struct Chapter {
    QString name;
    QString id = new_uuid();
    QString summary;
    QList<std::shared_ptr<Scene>> scenes;
    bool collapsed = false;  // runtime only

    explicit Chapter(QString name) : name(std::move(name)) {}

    ordered_json to_dict() const;
    static std::shared_ptr<Chapter> from_dict(const ordered_json& d);
};

struct Act {
    QString name;
    QString id = new_uuid();
    QString summary;
    QList<std::shared_ptr<Chapter>> chapters;

    explicit Act(QString name) : name(std::move(name)) {}

    ordered_json to_dict() const;
    static std::shared_ptr<Act> from_dict(const ordered_json& d);
};

struct Book {
    QString name;
    QString id = new_uuid();
    QString summary;
    QList<std::shared_ptr<Act>> acts;

    explicit Book(QString name) : name(std::move(name)) {}

    ordered_json to_dict() const;
    static std::shared_ptr<Book> from_dict(const ordered_json& d);
};

// The records of the books as their to_dict writes them, each scene's made by `scene_record`.
using SceneRecord = std::function<ordered_json(const std::shared_ptr<Scene>& scene)>;
ordered_json books_record(const QList<std::shared_ptr<Book>>& books, const SceneRecord& scene_record);
