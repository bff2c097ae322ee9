#include "interchange/scriv_idmap.h"

#include "interchange/scriv_index.h"

#include <QRegularExpression>

namespace scriv {
namespace {

constexpr const char* EXPORT_RECORD = "scriv_export";
constexpr const char* IDMAP_KEY = "idmap";

}  // namespace

bool is_canonical_uuid(const QString& text)
{
    static const QRegularExpression UUID(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return UUID.match(text).hasMatch();
}

IdMap IdMap::from_publisher_settings(const ordered_json& publisher_settings)
{
    IdMap map;
    const ordered_json& stored = json_object(json_object(publisher_settings, EXPORT_RECORD), IDMAP_KEY);
    if (!stored.is_object())
        return map;
    for (const auto& [key, value] : stored.items())
        if (value.is_string())
            map.stored_.insert(QString::fromStdString(key), to_qstring(value));
    return map;
}

QString IdMap::uuid_for(const QString& object_id)
{
    if (object_id.isEmpty())
        return new_scrivener_uuid();
    const QString stored = stored_.value(object_id).toUpper();
    // A value edited by hand, or one a copied object shares with its original, gets a new UUID:
    // two binder items with one UUID would be one item to Scrivener.
    const QString uuid = is_canonical_uuid(stored) && !used_.contains(stored) ? stored : new_scrivener_uuid();
    used_.insert(uuid);
    given_.append({object_id, uuid});
    return uuid;
}

ordered_json IdMap::to_json() const
{
    // Appended without the lookup an ordered object makes for each key, which thousands of
    // objects would make slow: an id given twice keeps its last UUID.
    QHash<QString, qsizetype> last;
    for (qsizetype k = 0; k < given_.size(); ++k)
        last.insert(given_.at(k).first, k);
    ordered_json map = ordered_json::object();
    auto& entries = map.get_ref<ordered_json::object_t&>();
    entries.reserve(size_t(last.size()));
    for (qsizetype k = 0; k < given_.size(); ++k)
        if (last.value(given_.at(k).first) == k)
            entries.emplace_back(given_.at(k).first.toStdString(), given_.at(k).second.toStdString());
    return map;
}

void store_id_map(ordered_json& publisher_settings, ordered_json map)
{
    if (!publisher_settings.is_object())
        publisher_settings = ordered_json::object();
    ordered_json& record = publisher_settings[EXPORT_RECORD];
    if (!record.is_object())
        record = ordered_json::object();
    record[IDMAP_KEY] = std::move(map);
}

}  // namespace scriv
