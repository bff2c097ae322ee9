#include "designer/outline_record.h"

#include "designer/designer_settings.h"
#include "model/project.h"
#include "model/text_statistics.h"
#include "session/scene_word_counts.h"

#include <array>

namespace {

// The words of each scene's text, kept with the text they were counted from: a record is made on
// every update of every dynamic text, and counting a long book each time would hold the window.
// A text the saves have counted (on their worker, also right after a project opens) is taken from
// their counts; the window's own are kept here, apart from the lock a save holds while it counts.
class SceneWordMemo {
public:
    int words(const QString& scene_id, const QString& text)
    {
        Counted& known = by_scene_[scene_id];
        // The same storage is the same text, found without comparing a long scene.
        const bool same = known.text.constData() == text.constData() && known.text.size() == text.size();
        if (!same || known.words < 0) {
            const std::optional<int> saved = SceneWordCounts::instance().known_words({scene_id, text});
            known = {text, saved ? *saved : count_words_in_html(text)};
        }
        return known.words;
    }

private:
    struct Counted {
        QString text;
        int words = -1;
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
    entry.words = scene_word_memo().words(scene.id, entry.content);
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
    for (const std::shared_ptr<Book>& book : project.books) {
        const int b = record.append(entry_of(OutlineLevel::Book, book->id, book->name, book->summary));
        for (const std::shared_ptr<Act>& act : book->acts) {
            const int a = record.append(entry_of(OutlineLevel::Act, act->id, act->name, act->summary), b);
            for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
                const int c =
                    record.append(entry_of(OutlineLevel::Chapter, chapter->id, chapter->name, chapter->summary), a);
                for (const std::shared_ptr<Scene>& scene : chapter->scenes)
                    record.append(scene_entry(*scene), c);
            }
        }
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
