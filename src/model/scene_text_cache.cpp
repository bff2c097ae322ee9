#include "model/scene_text_cache.h"

#include "platform/json_text.h"

namespace {

// Scenes are the story's objects that hold versions of their text.
const ordered_json* scene_id(const ordered_json& object)
{
    // Only a string id will do, as callers take it by get_ref, which throws for another type.
    const ordered_json* id = object.contains("book_versions") ? json_find(object, "id") : nullptr;
    return id && id->is_string() ? id : nullptr;
}

}  // namespace

ordered_json StoryReuse::record_of(const std::shared_ptr<Scene>& scene)
{
    const std::string id = scene->id.toStdString();
    const bool first_of_id = !stood_in_.count(id) && !whole_.count(id);
    if (first_of_id) {
        if (const auto written = written_.find(id);
            written != written_.end() && written->second->scene && written->second->scene->same_record_as(*scene)) {
            stood_in_.emplace(id, written->second);
            return ordered_json{{SCENE_STAND_IN_KEY, id}};
        }
        // Remembered so that story_text can attach the scene to its text, which lets the next save
        // compare against it.
        whole_.emplace(id, scene);
    }
    return scene->to_dict();
}

SceneTextCache& SceneTextCache::instance()
{
    static SceneTextCache cache;
    return cache;
}

std::shared_ptr<StoryReuse> SceneTextCache::begin_save()
{
    std::lock_guard lock(mutex_);
    // Copies the map but shares its entries, so another save replacing the cache leaves this one's
    // snapshot intact.
    return std::make_shared<StoryReuse>(by_id_);
}

std::string SceneTextCache::story_text(const ordered_json& books, const StoryReuse* reuse)
{
    std::lock_guard lock(mutex_);
    WrittenScenes made;
    const KnownObjectText known = [&](const ordered_json& object) -> const std::string* {
        if (const ordered_json* stand_in = reuse ? json_find(object, SCENE_STAND_IN_KEY) : nullptr) {
            const std::shared_ptr<const WrittenScene>& written =
                reuse->stood_in_.at(stand_in->get_ref<const std::string&>());
            made.emplace(stand_in->get_ref<const std::string&>(), written);
            return written->text.get();
        }
        const ordered_json* id = scene_id(object);
        if (!id || made.count(id->get_ref<const std::string&>()))
            return nullptr;  // a second scene with one id (a damaged file) is written as usual
        const std::string& key = id->get_ref<const std::string&>();
        auto scene = std::make_shared<WrittenScene>();
        scene->fingerprint = json_fingerprint(object);
        const auto before = by_id_.find(key);
        scene->text = before != by_id_.end() && before->second->fingerprint == scene->fingerprint
                          ? before->second->text
                          : std::make_shared<const std::string>(dumps(object, CANONICAL_JSON));
        if (reuse)
            if (const auto whole = reuse->whole_.find(key); whole != reuse->whole_.end())
                scene->scene = whole->second;
        // The raw pointer stays valid throughout dumps because `made` holds the text.
        return made.emplace(key, std::move(scene)).first->second->text.get();
    };
    std::string text = dumps(books, CANONICAL_JSON, known);
    // Replaced only after dumps has succeeded; scenes no longer in the story drop out, since they
    // never entered `made`.
    by_id_ = std::move(made);
    return text;
}

void SceneTextCache::learn(const ordered_json& books, const QList<std::shared_ptr<const Scene>>& scenes)
{
    // Making the text once is what fills the memory; the text itself is not needed here.
    (void)story_text(books);
    // Locked only now because story_text takes the same non-recursive mutex. Another save may
    // replace the cache in between, so each fingerprint is checked below.
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<const Scene>& scene : scenes) {
        const auto written = by_id_.find(scene->id.toStdString());
        if (written == by_id_.end() || !(json_fingerprint(scene->to_dict()) == written->second->fingerprint))
            continue;
        // Entries may be shared with a running save's snapshot, so a changed copy takes the old
        // one's place.
        auto known = std::make_shared<WrittenScene>(*written->second);
        known->scene = scene;
        written->second = std::move(known);
    }
}
