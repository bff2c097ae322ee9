// Shared pieces of the model's records: ids, the read error, and list reading and writing.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

// A new random version-4 UUID in its 36-character lowercase form with hyphens.
QString new_uuid();

// Whether two texts are equal. Texts that still share their data, as a record's and its copy's do
// until one of them is edited, are equal without being read.
inline bool same_text(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
inline bool same_text(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || same_text(*a, *b));
}

// A record lacks a key it cannot do without; the whole read fails.
class ModelReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ModelReadError unless `d` is an object holding `key`.
void require_key(const ordered_json& d, std::string_view key, std::string_view record);

// The id stored in the record, or a new one when it has none.
QString read_id(const ordered_json& d);

// Reads every record of the array under `key` through T::from_dict (none when absent).
template <typename T>
QList<std::shared_ptr<T>> read_shared_records(const ordered_json& d, std::string_view key)
{
    QList<std::shared_ptr<T>> list;
    const ordered_json& items = json_array(d, key);
    list.reserve(qsizetype(items.size()));
    for (const auto& item : items)
        list.append(T::from_dict(item));
    return list;
}

// The records `write` makes of every item of the list, in order.
template <typename T, typename Write>
ordered_json write_shared_records(const QList<std::shared_ptr<T>>& list, const Write& write)
{
    ordered_json array = ordered_json::array();
    for (const auto& item : list)
        array.push_back(write(item));
    return array;
}

template <typename T>
ordered_json write_shared_records(const QList<std::shared_ptr<T>>& list)
{
    return write_shared_records(list, [](const std::shared_ptr<T>& item) { return item->to_dict(); });
}
