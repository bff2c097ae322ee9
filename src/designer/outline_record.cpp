#include "designer/outline_record.h"

#include "designer/designer_settings.h"
#include "model/project.h"
#include "model/text_statistics.h"
#include "session/scene_word_counts.h"

#include <QtConcurrentRun>

#include <algorithm>
#include <array>

namespace {

// New texts up to this many characters in one record are counted at once: about a millisecond,
// less than the trip to the pool and back.
constexpr qsizetype COUNT_AT_ONCE_CHARACTERS = 64 * 1024;

// The words of each scene's text, kept with the text they were counted from: a record is made on
// every update of every dynamic text, and counting a long book each time would hold the window.
// A text the saves have counted (on their worker, also right after a project opens) is taken from
// their counts; the window's own are kept here, apart from the lock a save holds while it counts.
// GUI thread only: counts made on the pool are brought here by the GUI thread.
class SceneWordMemo {
public:
    enum class State { Known, Counting, Unknown };

    // The words of the text when they are known; whether they are being counted otherwise.
    State look_up(const QString& scene_id, const QString& text, int& words)
    {
        const auto found = by_scene_.find(scene_id);
        if (found != by_scene_.end() && _same(found->text, text)) {
            words = found->words;
            return found->words >= 0 ? State::Known : State::Counting;
        }
        if (const std::optional<int> saved = SceneWordCounts::instance().known_words({scene_id, text})) {
            remember(scene_id, text, *saved);
            words = *saved;
            return State::Known;
        }
        return State::Unknown;
    }
    void remember(const QString& scene_id, const QString& text, int words) { by_scene_[scene_id] = {text, words}; }
    void mark_counting(const QString& scene_id, const QString& text) { by_scene_[scene_id] = {text, -1}; }
    // Takes a count made on the pool, unless the scene holds another text by now.
    void take(const QString& scene_id, const QString& text, int words)
    {
        const auto found = by_scene_.find(scene_id);
        if (found != by_scene_.end() && _same(found->text, text))
            found->words = words;
    }

private:
    // The same storage is the same text, found without comparing a long scene.
    static bool _same(const QString& a, const QString& b)
    {
        return a.constData() == b.constData() && a.size() == b.size();
    }

    struct Counted {
        QString text;
        int words = -1;  // -1 while being counted
    };
    QHash<QString, Counted> by_scene_;
};

SceneWordMemo& scene_word_memo()
{
    static SceneWordMemo memo;
    return memo;
}

OutlineEntry entry_of(OutlineLevel level, const QString& id, const QString& name, const QString& summary)
{
    OutlineEntry entry;
    entry.level = level;
    entry.id = id;
    entry.name = name;
    entry.summary = summary;
    return entry;
}

OutlineEntry scene_entry(const Scene& scene)
{
    OutlineEntry entry = entry_of(OutlineLevel::Scene, scene.id, scene.name, scene.summary);
    entry.content = scene.current_version_text(SceneTextKind::Book);
    entry.screenplay_content = scene.current_version_text(SceneTextKind::Screenplay);
    entry.cards.reserve(scene.cards.size());
    for (const std::shared_ptr<Card>& card : scene.cards)
        entry.cards.append({card->text, card->tags});
    return entry;
}

}  // namespace

QString outline_level_name(OutlineLevel level)
{
    static const std::array<QString, 4> NAMES{QStringLiteral("book"), QStringLiteral("act"), QStringLiteral("chapter"),
                                              QStringLiteral("scene")};
    return NAMES[size_t(level)];
}

OutlineRecord OutlineRecord::of(const Project& project)
{
    OutlineRecord record;
    record.words_per_page = get_words_per_page();
    QList<int> uncounted;  // scene entries whose texts are new
    qsizetype uncounted_characters = 0;
    const auto add_scene = [&](const Scene& scene, int parent) {
        const int index = record.append(scene_entry(scene), parent);
        OutlineEntry& entry = record.entries[index];
        switch (scene_word_memo().look_up(entry.id, entry.content, entry.words)) {
        case SceneWordMemo::State::Known:
            break;
        case SceneWordMemo::State::Counting:
            entry.words = 0;
            record.words_pending = true;
            break;
        case SceneWordMemo::State::Unknown:
            uncounted.append(index);
            uncounted_characters += entry.content.size();
            break;
        }
    };
    for (const std::shared_ptr<Book>& book : project.books) {
        const int b = record.append(entry_of(OutlineLevel::Book, book->id, book->name, book->summary));
        for (const std::shared_ptr<Act>& act : book->acts) {
            const int a = record.append(entry_of(OutlineLevel::Act, act->id, act->name, act->summary), b);
            for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
                const int c =
                    record.append(entry_of(OutlineLevel::Chapter, chapter->id, chapter->name, chapter->summary), a);
                for (const std::shared_ptr<Scene>& scene : chapter->scenes)
                    add_scene(*scene, c);
            }
        }
    }
    if (uncounted_characters <= COUNT_AT_ONCE_CHARACTERS) {
        for (int index : std::as_const(uncounted)) {
            OutlineEntry& entry = record.entries[index];
            entry.words = count_words_in_html(entry.content);
            scene_word_memo().remember(entry.id, entry.content, entry.words);
        }
    } else {
        QList<SceneText> texts;
        texts.reserve(uncounted.size());
        for (int index : std::as_const(uncounted)) {
            OutlineEntry& entry = record.entries[index];
            entry.words = 0;
            scene_word_memo().mark_counting(entry.id, entry.content);
            texts.append({entry.id, entry.content});
        }
        record.words_pending = true;
        SceneWordCounter::instance()._count(std::move(texts));
    }
    return record;
}

int OutlineRecord::append(OutlineEntry entry, int parent)
{
    const int index = int(entries.size());
    entry.parent = parent;
    entry.subtree_end = index + 1;
    int& siblings = parent < 0 ? books_ : child_counts_[parent];
    entry.position = siblings++;
    entry.ordinal = ++level_counts_[size_t(entry.level)];
    for (int up = parent; up >= 0; up = entries[up].parent)
        entries[up].subtree_end = index + 1;
    if (!by_id_.contains(entry.id))  // the first of two entries with one id (a damaged file) wins
        by_id_.insert(entry.id, index);
    entries.append(std::move(entry));
    child_counts_.append(0);
    return index;
}

const OutlineEntry* OutlineRecord::find_item_by_id(const QString& id) const
{
    const auto found = by_id_.constFind(id);
    return found == by_id_.cend() ? nullptr : &entries[*found];
}

const OutlineEntry* OutlineRecord::find_by_name(const QString& name, std::optional<OutlineLevel> level) const
{
    for (const OutlineEntry& entry : entries)
        if ((!level || entry.level == *level) && entry.name == name)
            return &entry;
    return nullptr;
}

const OutlineEntry* OutlineRecord::parent_of(const OutlineEntry& entry) const
{
    return entry.parent < 0 ? nullptr : &entries[entry.parent];
}

const OutlineEntry* OutlineRecord::ancestor_or_self(const OutlineEntry& entry, OutlineLevel level) const
{
    for (const OutlineEntry* at = &entry; at; at = parent_of(*at))
        if (at->level == level)
            return at;
    return nullptr;
}

QList<OutlineCard> OutlineRecord::get_aggregate_cards(const OutlineEntry& entry) const
{
    QList<OutlineCard> cards;
    for (int i = index_of(entry); i < entry.subtree_end; ++i)
        cards.append(entries[i].cards);
    return cards;
}

SceneWordCounter& SceneWordCounter::instance()
{
    static SceneWordCounter counter;
    return counter;
}

void SceneWordCounter::_count(QList<SceneText> texts)
{
    auto& job = jobs_.emplace_back();
    job.texts = texts;
    job.watcher = std::make_unique<QFutureWatcher<QList<int>>>();
    QFutureWatcher<QList<int>>* watcher = job.watcher.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        _take(watcher);
        emit words_counted();
    });
    // The texts are shared with the scenes, not copied; a scene edited meanwhile holds a new text.
    watcher->setFuture(QtConcurrent::run([texts = std::move(texts)] {
        QList<int> words;
        words.reserve(texts.size());
        for (const SceneText& text : texts)
            words.append(count_words_in_html(text.text));
        return words;
    }));
}

void SceneWordCounter::_take(QFutureWatcher<QList<int>>* watcher)
{
    const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.watcher.get() == watcher; });
    if (job == jobs_.end())
        return;
    const QList<int> words = watcher->future().result();
    for (qsizetype i = 0; i < job->texts.size(); ++i)
        scene_word_memo().take(job->texts[i].scene_id, job->texts[i].text, words[i]);
    // The watcher is still telling of its end: it goes later.
    job->watcher.release()->deleteLater();
    jobs_.erase(job);
}
