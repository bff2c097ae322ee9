// The search for an Atlas item's mentions across the story, made to run on a worker over a copy of
// the scenes' texts taken on the GUI thread, so a long book never holds the window. Scene texts are
// read as plain text once and kept while the scene holds the same text.
#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <mutex>

struct Scene;

// A scene's texts as a search takes them: the strings are shared with the scene, so the copy is
// cheap and the writer may go on editing while the worker reads.
struct MentionScene {
    QString id;
    int version = 1;
    QString book_html;
    QString screenplay_html;

    static MentionScene of(const Scene& scene);
};

// The excerpts of one scene that mentions the item.
struct MentionHits {
    QString scene_id;
    QStringList excerpts;
};

// Plain texts of scenes by scene and version, each kept with the texts it was read from and used
// only while the scene still holds them, so any edit is read afresh. Shared by the GUI thread and
// the search's workers.
class MentionTextCache {
public:
    // Past this many texts the cache starts over.
    static constexpr int MAX_ENTRIES = 4000;

    QString plain_text(const MentionScene& scene);
    int size() const;
    void clear();

private:
    struct Entry {
        QString book_html;
        QString screenplay_html;
        QString plain;
    };
    mutable std::mutex mutex_;
    QHash<QString, Entry> entries_;  // by scene id and version
};

// The scenes' mentions in the scenes' order; scenes without any are left out. Stops early, with
// what it found so far, once `cancelled` turns true.
QList<MentionHits> find_mentions(const QList<MentionScene>& scenes, const QRegularExpression& pattern,
                                 MentionTextCache& cache, const std::atomic_bool& cancelled);
