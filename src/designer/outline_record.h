// The project's outline as the dynamic texts read it: books, acts, chapters and scenes with their
// names, ids, summaries, scene texts, cards and word counts, taken from the live project in a
// moment without building, sealing or saving the project dictionary. The texts share the
// project's storage, so a record is cheap to make on every update. Words of texts met for the
// first time are counted on the pool when there are many of them; a record made meanwhile says
// so, and `SceneWordCounter` tells when a new record would have them.
#pragma once

#include "session/scene_word_counts.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <list>
#include <memory>
#include <optional>

class Project;

enum class OutlineLevel { Book, Act, Chapter, Scene };

// "book", "act", "chapter", "scene".
QString outline_level_name(OutlineLevel level);

struct OutlineCard {
    QString text;  // HTML or plain
    QStringList tags;
};

// One book, act, chapter or scene. Entries sit in reading order (a book, its first act, that act's
// first chapter, its scenes, …), so every entry's descendants follow it directly.
struct OutlineEntry {
    OutlineLevel level = OutlineLevel::Book;
    QString id;
    QString name;
    QString summary;
    QString content;                // scenes: the stored book text of the current version
    QString screenplay_content;     // scenes: the stored screenplay text of the current version
    QList<OutlineCard> cards;       // scenes only: the project keeps its cards on scenes
    QString author_name;            // books; the project's books name no author
    std::optional<int> page_start;  // a known first page, which then replaces the estimate
    int words = 0;                  // scenes: the words of `content`; 0 while they are being counted

    int parent = -1;      // index of the parent entry; -1 for a book
    int position = 0;     // 0-based among its siblings (a book among the books)
    int ordinal = 0;      // 1-based among every entry of its level in the project
    int subtree_end = 0;  // index one past its last descendant
};

class OutlineRecord {
public:
    // The outline of `project`; scene words are counted once per text and remembered by scene.
    // A few new texts are counted at once, many on the pool. GUI thread only.
    static OutlineRecord of(const Project& project);

    // Words per page of the page estimate; below 1 reads as the default.
    int words_per_page = 250;
    // Some scene's words were still being counted: they read as 0 here.
    bool words_pending = false;

    QList<OutlineEntry> entries;

    // Appends an entry under `parent` (-1 for a book) and returns its index; parents must be
    // appended before their children and children in order. For records built by hand.
    int append(OutlineEntry entry, int parent = -1);

    // The entry with `id`, or none.
    const OutlineEntry* find_item_by_id(const QString& id) const;
    // The first entry, in reading order, of that name and level (any level when none).
    const OutlineEntry* find_by_name(const QString& name, std::optional<OutlineLevel> level = std::nullopt) const;
    const OutlineEntry* parent_of(const OutlineEntry& entry) const;
    // The entry itself or its ancestor of `level`; none when `level` is below the entry's own.
    const OutlineEntry* ancestor_or_self(const OutlineEntry& entry, OutlineLevel level) const;
    // Every card of every scene in the entry's subtree, in reading order.
    QList<OutlineCard> get_aggregate_cards(const OutlineEntry& entry) const;
    int index_of(const OutlineEntry& entry) const { return int(&entry - entries.constData()); }

private:
    QHash<QString, int> by_id_;
    QList<int> child_counts_;  // by entry
    int books_ = 0;
    std::array<int, 4> level_counts_{};  // by level
};

// The counting of scene words on the pool for the records: a record that meets many new texts
// hands them here rather than holding the window while it counts them.
class SceneWordCounter : public QObject {
    Q_OBJECT
public:
    static SceneWordCounter& instance();

    bool counting() const { return !jobs_.empty(); }

signals:
    // Words counted on the pool are known now: a record made from here on has them.
    void words_counted();

private:
    friend class OutlineRecord;
    struct Job {
        std::unique_ptr<QFutureWatcher<QList<int>>> watcher;
        QList<SceneText> texts;
    };
    void _count(QList<SceneText> texts);
    // Brings the words of a finished job to the records' memory.
    void _take(QFutureWatcher<QList<int>>* watcher);

    std::list<Job> jobs_;
};
