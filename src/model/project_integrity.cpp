#include "model/project_integrity.h"

#include "model/model_log.h"
#include "model/project.h"
#include "platform/json_text.h"
#include "platform/torvel_core.h"

#include <cstddef>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int PAYLOAD_SCHEMA = 1;

void apply_payload(Project& project, const ordered_json& payload)
{
    project.tarnished = json_truthy(payload, "tarnished", false);
    project.tarnish_reason = json_string(payload, "tarnish_reason");
    project.runtime_minutes = json_double(payload, "runtime_minutes", 0.0);
    if (const qint64 created = qint64(json_double(payload, "created_at", 0.0)); created != 0)
        project.created_at = created;

    // Indexed once: looking each scene up in the object itself would take time growing with the
    // square of the number of scenes.
    std::unordered_map<std::string_view, const ordered_json*> stats_by_id;
    const ordered_json& stats = json_object(payload, "scene_stats");
    for (auto it = stats.begin(); it != stats.end(); ++it)
        stats_by_id.try_emplace(it.key(), &it.value());
    for (const auto& scene : project.get_flat_scenes()) {
        const auto entry = stats_by_id.find(scene->id.toStdString());
        if (entry != stats_by_id.end() && json_truthy(*entry->second))
            scene->version_stats = SceneStats::from_json(*entry->second);
    }
}

// The payload around its scene counters, in the order the payload's keys are written.
ordered_json payload_with(const Project& project, ordered_json scene_stats)
{
    ordered_json payload;
    payload["schema"] = PAYLOAD_SCHEMA;
    payload["created_at"] = project.created_at;
    payload["tarnished"] = project.tarnished;
    payload["tarnish_reason"] = project.tarnish_reason;
    payload["runtime_minutes"] = project.runtime_minutes;
    payload["scene_stats"] = std::move(scene_stats);
    return payload;
}

// The scene counters by id, in the order each id first appears; a second scene with one id (a
// damaged file) replaces the first's counters in its place. Appended rather than looked up key by
// key, which would take time growing with the square of the number of scenes.
template <typename MakeValue>
ordered_json scene_stats_by_id(const Project& project, MakeValue make_value)
{
    ordered_json scene_stats = ordered_json::object();
    ordered_json::object_t& stats_by_id = scene_stats.get_ref<ordered_json::object_t&>();
    std::unordered_map<std::string, size_t> position_of;
    const auto scenes = project.get_flat_scenes();
    // Room for all at once: growing copies every record made so far, its key being const.
    stats_by_id.reserve(scenes.size());
    position_of.reserve(scenes.size());
    for (const auto& scene : scenes) {
        std::string id = scene->id.toStdString();
        ordered_json value = make_value(id, scene->version_stats);
        const auto [known, fresh] = position_of.try_emplace(id, stats_by_id.size());
        if (fresh)
            stats_by_id.emplace_back(std::move(id), std::move(value));
        else
            std::next(stats_by_id.begin(), std::ptrdiff_t(known->second))->second = std::move(value);
    }
    return scene_stats;
}

// The compact text of each scene's counters from the last payload made, with the counters it was
// made from: after typing in one scene, a save writes that scene's counters anew instead of every
// scene's. Shared by every thread that saves, hence the lock.
class SceneStatsTexts {
public:
    static SceneStatsTexts& instance()
    {
        static SceneStatsTexts texts;
        return texts;
    }

    std::string payload_text(const Project& project)
    {
        std::lock_guard lock(mutex_);
        std::unordered_map<std::string, Made> made;
        // Each scene's place holds an empty object that stands for its text while the payload is
        // written.
        const ordered_json payload =
            payload_with(project, scene_stats_by_id(project, [&](const std::string& id, const SceneStats& stats) {
                             const auto before = by_id_.find(id);
                             made.insert_or_assign(id, before != by_id_.end() && before->second.stats == stats
                                                           ? before->second
                                                           : Made{stats, dumps(stats.to_json(), COMPACT_JSON)});
                             return ordered_json::object();
                         }));
        std::unordered_map<const ordered_json*, const std::string*> text_at;
        text_at.reserve(made.size());
        for (const auto& [id, place] : payload.at("scene_stats").items())
            text_at.emplace(&place, &made.at(id).text);
        std::string text = dumps(payload, COMPACT_JSON, [&](const ordered_json& object) -> const std::string* {
            const auto found = text_at.find(&object);
            return found == text_at.end() ? nullptr : found->second;
        });
        by_id_ = std::move(made);
        return text;
    }

private:
    struct Made {
        SceneStats stats;
        std::string text;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Made> by_id_;
};

}  // namespace

ordered_json integrity_payload(const Project& project)
{
    return payload_with(project, scene_stats_by_id(project, [](const std::string&, const SceneStats& stats) {
                            return stats.to_json();
                        }));
}

std::string integrity_payload_text(const Project& project) { return SceneStatsTexts::instance().payload_text(project); }

QString seal_integrity(const Project& project)
{
    if (!torvel_core::is_configured())
        return project.unopened_integrity_blob.value_or(QString());
    const std::string text = integrity_payload_text(project);
    return torvel_core::encrypt_integrity_payload(QString::fromStdString(text), project.get_fingerprint());
}

void open_integrity(Project& project, const ordered_json* blob)
{
    const QString text = blob ? to_qstring(*blob) : QString();
    if (!torvel_core::is_configured()) {
        qCWarning(lcModel) << "The integrity seal cannot be checked: the setting integrity_seal_key holds no valid key";
        if (!text.isEmpty())
            project.unopened_integrity_blob = text;
        return;
    }
    if (text.isEmpty()) {
        project.mark_tarnished(QStringLiteral("integrity block missing from project file"));
        qCWarning(lcModel) << "Project tarnished on load: integrity_block missing";
        return;
    }
    try {
        const QString payload_text = torvel_core::decrypt_integrity_payload(text, project.get_fingerprint());
        ordered_json payload;
        try {
            payload = loads(payload_text.toStdString());
        } catch (const JsonError& e) {
            throw torvel_core::ValueError(std::string("integrity payload is not valid JSON: ") + e.what());
        }
        if (!payload.is_object())
            throw torvel_core::ValueError("integrity payload is not a JSON object");
        apply_payload(project, payload);
        qCDebug(lcModel) << "Integrity blob loaded and verified.";
    } catch (const torvel_core::ValueError& e) {
        const QString error = QString::fromUtf8(e.what());
        project.mark_tarnished(QStringLiteral("integrity check failed on load: ") + error);
        qCWarning(lcModel).noquote() << "Project tarnished on load: " + error;
    }
}
