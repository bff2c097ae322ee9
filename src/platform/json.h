// JSON values as the project's records hold them: nlohmann's ordered_json (key order kept),
// QString conversion at the record boundary, and lenient typed getters for reading files.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

using ordered_json = nlohmann::ordered_json;

// The UTF-8 form of `text`, as QString::toStdString gives it, made without a QByteArray between: a
// save converts every scene's text, and a fresh buffer of three bytes a character for each one is
// memory the system has to supply again and again.
std::string utf8_string(QStringView text);

namespace nlohmann {
template <>
struct adl_serializer<QString> {
    template <typename Json>
    static void to_json(Json& j, const QString& s)
    {
        j = utf8_string(s);
    }
};

template <>
struct adl_serializer<QStringList> {
    template <typename Json>
    static void to_json(Json& j, const QStringList& list)
    {
        j = Json::array();
        for (const QString& s : list)
            j.push_back(utf8_string(s));
    }
};
}  // namespace nlohmann

// The getters read one key of an object. A missing key, a value of the wrong type, or a
// `d` that is not an object at all gives the fallback: files written by other versions load.

// The value under `key`, or nullptr when `d` is not an object or has no such key.
const ordered_json* json_find(const ordered_json& d, std::string_view key);

QString json_string(const ordered_json& d, std::string_view key, const QString& fallback = {});
// A text value, or no value for null, a missing key or another type.
std::optional<QString> json_optional_string(const ordered_json& d, std::string_view key);
// Whole numbers; a floating-point value counts when it has no fractional part.
qint64 json_int(const ordered_json& d, std::string_view key, qint64 fallback = 0);
std::optional<qint64> json_optional_int(const ordered_json& d, std::string_view key);
double json_double(const ordered_json& d, std::string_view key, double fallback = 0.0);
// The truth value of whatever the key holds: false, 0, "", [], {} and null are false.
bool json_truthy(const ordered_json& d, std::string_view key, bool fallback = false);
bool json_truthy(const ordered_json& value);
// An object or an array as held; anything else gives an empty one. The reference stays valid
// while `d` is unchanged.
const ordered_json& json_object(const ordered_json& d, std::string_view key);
const ordered_json& json_array(const ordered_json& d, std::string_view key);
// The text items of an array; items of other types are skipped.
QStringList json_string_list(const ordered_json& d, std::string_view key);

// A JSON string value as QString (empty for any other type).
QString to_qstring(const ordered_json& value);
