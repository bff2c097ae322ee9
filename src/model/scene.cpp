/*
 * Turns scenes into JSON records and back, and works out which version's text stands for the
 * scene. Copies share their comment records through one pointer, and CommentSlots gives the
 * changing side its own map first, so a save's copy stays as it was. A member added to the record
 * belongs in to_dict, from_dict and same_record_as alike; left out of the last, a change to it
 * would pass as no change.
 */
#include "model/scene.h"

#include "model/record_room.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace {

template <typename T>
ordered_json write_slots(const VersionSlots<T>& versions)
{
    ordered_json d = record_with_room(VERSION_SLOT_COUNT);
    for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
        d[std::to_string(slot)] = versions[slot];
    return d;
}

VersionSlots<QString> read_text_slots(const ordered_json& d, std::string_view key, const QString& fallback)
{
    VersionSlots<QString> versions(fallback);
    const ordered_json& record = json_object(d, key);
    for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
        versions[slot] = json_string(record, std::to_string(slot), fallback);
    return versions;
}

// The whole number a slot key spells ("0", "5", "-1"), or none.
std::optional<int> slot_number(const std::string& key)
{
    int number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // from_chars stops at the first character that is no digit, so "5a" yields 5 with `end` short
    // of the key's end, and the second test rejects it. An empty key or one too large for int sets
    // `error`.
    if (error != std::errc() || end != key.data() + key.size())
        return std::nullopt;
    return number;
}

// Files from before the versions existed keep their text only in the current-text field.
void fill_blank_first_version(VersionSlots<QString>& versions, const QString& mirror)
{
    if (versions[1].trimmed().isEmpty() && !mirror.isEmpty())
        versions[1] = mirror;
}

bool same_texts(const VersionSlots<QString>& a, const VersionSlots<QString>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QString& x, const QString& y) { return same_text(x, y); });
}

// The four-iterator std::equal compares lengths too, so one card more or fewer makes a difference,
// as does another order. The pointers must not be null.
bool same_cards(const QList<std::shared_ptr<Card>>& a, const QList<std::shared_ptr<Card>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x->same_record_as(*y); });
}

}  // namespace

QString Scene::current_version_status() const
{
    return is_version_slot(current_version) ? version_statuses[current_version] : QStringLiteral("Final");
}

CommentSlots::CommentSlots()
    : slots_(std::make_shared<Slots>(Slots{{1, ordered_json::array()},
                                           {2, ordered_json::array()},
                                           {3, ordered_json::array()},
                                           {4, ordered_json::array()}}))
{
}

// A reference kept from before a copy was made still points into the map both now share, so
// writing through it would change the copy as well; only a new call notices the sharing.
ordered_json& CommentSlots::operator[](int slot)
{
    // Only the GUI thread makes copies, so a count of one cannot rise while the records change.
    if (slots_.use_count() > 1)
        slots_ = std::make_shared<Slots>(*slots_);
    return slots_->try_emplace(slot, ordered_json::array()).first->second;
}

ordered_json CommentSlots::replace(int slot, ordered_json records)
{
    if (slots_.use_count() > 1) {
        auto own = std::make_shared<Slots>();
        for (const auto& [number, kept] : *slots_)
            if (number != slot)
                own->emplace(number, kept);
        slots_ = std::move(own);
    }
    // After the branch above, `slot` is absent from the new map, so operator[] makes a null there
    // and that null is returned. When this side held the map alone, the old records come out
    // instead.
    return std::exchange((*slots_)[slot], std::move(records));
}

const ordered_json& CommentSlots::records(int slot) const
{
    // Static because a reference to it is returned and must outlive the call.
    static const ordered_json EMPTY = ordered_json::array();
    const auto found = slots_->find(slot);
    return found == slots_->end() ? EMPTY : found->second;
}

// An empty slot takes the current version's text, not its own nearest earlier one: with "A" in
// slot 1, "C" in slot 3 and version 3 current, slot 2 reads "C".
QString Scene::version_text(SceneTextKind kind, int slot) const
{
    const QString& text = versions(kind)[slot];
    return text.isEmpty() ? current_version_text(kind) : text;
}

QString Scene::current_version_text(SceneTextKind kind) const
{
    const int slot = current_text_slot(kind);
    return slot ? versions(kind)[slot] : QString();
}

int Scene::current_text_slot(SceneTextKind kind) const
{
    const VersionSlots<QString>& texts = versions(kind);
    // The search only goes down. With version 3 current and slots 3 and 2 empty, it ends at slot
    // 1; with version 1 current and empty, it gives 0 even if slot 2 holds text.
    for (int slot = is_version_slot(current_version) ? current_version : 1; slot >= 1; --slot)
        if (!texts[slot].isEmpty())
            return slot;
    return 0;
}

void Scene::store_text(SceneTextKind kind, int slot, const QString& html)
{
    (kind == SceneTextKind::Book ? book_versions : screenplay_versions)[slot] = html;
}

ordered_json CommentSlots::to_dict() const
{
    ordered_json d = ordered_json::object();
    for (const auto& [slot, records] : *slots_)
        d[std::to_string(slot)] = records;
    return d;
}

CommentSlots CommentSlots::from_dict(const ordered_json& d)
{
    // Starts with empty arrays in slots 1 to 4, so those exist even when the record lacks them.
    CommentSlots comments;
    if (!d.is_object())
        return comments;
    for (auto it = d.begin(); it != d.end(); ++it)
        if (const std::optional<int> slot = slot_number(it.key()))
            comments[*slot] = it.value().is_array() ? it.value() : ordered_json::array();
    return comments;
}

ordered_json SceneComments::to_dict() const
{
    ordered_json d;
    d["book"] = book.to_dict();
    d["screenplay"] = screenplay.to_dict();
    return d;
}

SceneComments SceneComments::from_dict(const ordered_json& d)
{
    SceneComments comments;
    if (!d.is_object())
        return comments;
    comments.book = CommentSlots::from_dict(json_object(d, "book"));
    comments.screenplay = CommentSlots::from_dict(json_object(d, "screenplay"));
    return comments;
}

ordered_json Scene::to_dict() const
{
    // The number of keys set below; raise it with each key added, or the record grows and copies
    // its members.
    ordered_json d = record_with_room(13);
    d["name"] = name;
    d["id"] = id;
    d["summary"] = summary;
    d["notes"] = notes;
    // The current text beside the versions, for readers of the file that know no versions: copied
    // from the versions' record rather than converted a second time, which would double the work of
    // writing a long novel.
    ordered_json book = write_slots(book_versions);
    ordered_json screenplay = write_slots(screenplay_versions);
    const auto current_text = [this](const ordered_json& texts, SceneTextKind kind) {
        const int slot = current_text_slot(kind);
        return slot ? texts[std::to_string(slot)] : ordered_json("");
    };
    // Both current texts must be taken before `book` and `screenplay` are moved into the record
    // further down. The lookup finds its key because write_slots writes all four slots.
    d["content"] = current_text(book, SceneTextKind::Book);
    d["screenplay_content"] = current_text(screenplay, SceneTextKind::Screenplay);
    d["cards"] = write_shared_records(cards);
    d["book_versions"] = std::move(book);
    d["screenplay_versions"] = std::move(screenplay);
    d["version_statuses"] = write_slots(version_statuses);
    d["current_version"] = current_version;
    d["publish"] = publish;
    d["comments"] = comments.to_dict();
    return d;
}

std::shared_ptr<Scene> Scene::detached_copy() const
{
    auto copy = std::make_shared<Scene>(*this);
    // The copied list still points at this scene's cards, so each is replaced by a copy. Iterating
    // by non-const reference first detaches the list from the original's storage, which therefore
    // keeps its own pointers.
    for (std::shared_ptr<Card>& card : copy->cards)
        card = std::make_shared<Card>(*card);
    return copy;
}

// The writing counters and the collapsed flag are left out because to_dict does not write them:
// scenes differing only there count as the same.
bool Scene::same_record_as(const Scene& other) const
{
    return same_text(id, other.id) && same_text(name, other.name) && same_text(summary, other.summary)
           && same_text(notes, other.notes) && same_texts(book_versions, other.book_versions)
           && same_texts(screenplay_versions, other.screenplay_versions)
           && same_texts(version_statuses, other.version_statuses) && current_version == other.current_version
           && publish == other.publish && comments == other.comments && same_cards(cards, other.cards);
}

std::shared_ptr<Scene> Scene::from_dict(const ordered_json& d)
{
    require_key(d, "name", "scene");
    auto scene = std::make_shared<Scene>(json_string(d, "name"));
    scene->id = read_id(d);
    scene->summary = json_string(d, "summary");
    scene->notes = json_string(d, "notes");
    scene->cards = read_shared_records<Card>(d, "cards");
    scene->book_versions = read_text_slots(d, "book_versions", {});
    scene->screenplay_versions = read_text_slots(d, "screenplay_versions", {});
    // A status missing from the file reads as "Draft", though a newly made scene starts with
    // "Final".
    scene->version_statuses = read_text_slots(d, "version_statuses", QStringLiteral("Draft"));
    fill_blank_first_version(scene->book_versions, json_string(d, "content"));
    fill_blank_first_version(scene->screenplay_versions, json_string(d, "screenplay_content"));
    // A slot outside 1 to 4 would point at no version; such a file reads as version 1.
    const qint64 version = json_int(d, "current_version", 1);
    // The range is tested before narrowing to int, since 4294967298 would otherwise become 2 and
    // pass.
    scene->current_version = version >= 1 && version <= VERSION_SLOT_COUNT ? int(version) : 1;
    scene->publish = json_truthy(d, "publish", true);
    if (const ordered_json* comments = json_find(d, "comments"))
        scene->comments = SceneComments::from_dict(*comments);
    return scene;
}
