// The book's word count that every save stores, counted without reading every scene again: a
// scene's count is kept with the text it was counted from and reused while the scene still
// holds that text, so an edit of any kind is always counted afresh.
#pragma once

#include "model/scene.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// A scene's text as the counts take it: the string is shared with the scene, so taking it costs no
// copy, and it may be counted on another thread while the writer edits the scene.
struct SceneText {
    QString scene_id;
    QString text;
};

class SceneWordCounts {
public:
    // The counts every save shares: saves run on a worker, one project's after another's.
    static SceneWordCounts& instance();

    // The texts of `scenes`, in order.
    static QList<SceneText> texts_of(const QList<std::shared_ptr<Scene>>& scenes);
    // The words of every text. Forgets scenes that are no longer among `scenes`.
    qint64 total(const QList<SceneText>& scenes);
    // The words of one scene's text when the counts hold that very text; none when they do not,
    // or while a save is counting: the window asks and never waits for a save.
    std::optional<int> known_words(const SceneText& scene);

private:
    struct Counted {
        QString text;  // shares the scene's string, so keeping it costs no copy
        int words = 0;
    };
    std::mutex mutex_;
    QHash<QString, Counted> by_scene_;  // by scene id
};
