/*
 * Reads values out of parsed JSON leniently and converts text between QString and UTF-8. A getter
 * looks its key up through json_find, then checks the stored type before touching the value, so a
 * mismatch turns into a fallback or an empty result and not into an exception. json_int leans on
 * json_optional_int, and the string getters end in to_qstring. Pointers and references handed out
 * point into the caller's value or at a shared empty one.
 */
#include "platform/json.h"

#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Longer texts are converted as Qt converts them, so that no thread keeps a buffer the size of
// the longest text it ever met.
constexpr qsizetype BUFFERED_TEXT_MAX = 1 << 20;

}  // namespace

std::string utf8_string(QStringView text)
{
    // Surrogates, rare in prose, go through Qt's own conversion too: it writes a lone one
    // otherwise than the encoder does, and the files hold what it writes.
    if (text.size() > BUFFERED_TEXT_MAX
        || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
        return text.toString().toStdString();
    // One buffer per thread, of the largest room any text needed so far.
    thread_local std::vector<char> buffer;
    QStringEncoder encoder(QStringConverter::Utf8);
    // This is an upper bound for the encoded length, so the real end has to come from
    // appendToBuffer. The buffer only grows, and its old content is simply overwritten.
    const auto room = size_t(encoder.requiredSpace(text.size()));
    if (buffer.size() < room)
        buffer.resize(room);
    const char* end = encoder.appendToBuffer(buffer.data(), text);
    return std::string(buffer.data(), size_t(end - buffer.data()));
}

const ordered_json* json_find(const ordered_json& d, std::string_view key)
{
    if (!d.is_object())
        return nullptr;
    const auto it = d.find(key);
    // The pointer leads into `d` itself. ordered_json keeps members in a vector, so adding or
    // erasing a key can leave it dangling.
    return it == d.end() ? nullptr : &*it;
}

QString to_qstring(const ordered_json& value)
{
    if (!value.is_string())
        return {};
    const auto& s = value.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString json_string(const ordered_json& d, std::string_view key, const QString& fallback)
{
    const ordered_json* v = json_find(d, key);
    return v && v->is_string() ? to_qstring(*v) : fallback;
}

std::optional<QString> json_optional_string(const ordered_json& d, std::string_view key)
{
    const ordered_json* v = json_find(d, key);
    if (v && v->is_string())
        return to_qstring(*v);
    return std::nullopt;
}

std::optional<qint64> json_optional_int(const ordered_json& d, std::string_view key)
{
    const ordered_json* v = json_find(d, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double x = v->get<double>();
        // Infinity equals its own truncation, so only isfinite keeps it out. 12.0 gives 12, while
        // 12.5 gives no value.
        if (std::isfinite(x) && std::trunc(x) == x)
            return qint64(x);
    }
    return std::nullopt;
}

qint64 json_int(const ordered_json& d, std::string_view key, qint64 fallback)
{
    return json_optional_int(d, key).value_or(fallback);
}

double json_double(const ordered_json& d, std::string_view key, double fallback)
{
    const ordered_json* v = json_find(d, key);
    // is_number covers whole numbers too: a stored 3 is read as 3.0.
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool json_truthy(const ordered_json& value)
{
    switch (value.type()) {
    case ordered_json::value_t::boolean:
        return value.get<bool>();
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float:
        return value.get<double>() != 0.0;
    case ordered_json::value_t::string:
        // Only emptiness counts for text, so "0" and "false" are true.
        return !value.get_ref<const std::string&>().empty();
    case ordered_json::value_t::array:
    case ordered_json::value_t::object:
        return !value.empty();
    default:
        return false;
    }
}

bool json_truthy(const ordered_json& d, std::string_view key, bool fallback)
{
    const ordered_json* v = json_find(d, key);
    // The fallback is for a missing key alone; a key that holds null gives false.
    return v ? json_truthy(*v) : fallback;
}

const ordered_json& json_object(const ordered_json& d, std::string_view key)
{
    // Static because the result is a reference: a local empty object would be gone when the caller
    // reads it.
    static const ordered_json EMPTY_OBJECT = ordered_json::object();
    const ordered_json* v = json_find(d, key);
    return v && v->is_object() ? *v : EMPTY_OBJECT;
}

const ordered_json& json_array(const ordered_json& d, std::string_view key)
{
    static const ordered_json EMPTY_ARRAY = ordered_json::array();
    const ordered_json* v = json_find(d, key);
    return v && v->is_array() ? *v : EMPTY_ARRAY;
}

QStringList json_string_list(const ordered_json& d, std::string_view key)
{
    QStringList list;
    const ordered_json* v = json_find(d, key);
    if (!v || !v->is_array())
        return list;
    for (const auto& item : *v)
        if (item.is_string())
            list.append(to_qstring(item));
    return list;
}
