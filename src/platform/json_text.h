// The one JSON text writer and reader. Every file format and sealed payload goes through
// `dumps`, so byte forms (separators, escapes, key order) are decided in one place.
#pragma once

#include "platform/json.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct JsonFormat {
    std::optional<int> indent;                  // no value: everything on one line
    std::optional<std::string> item_separator;  // default: ", " on one line, "," when indented
    std::string key_separator = ": ";
    bool ensure_ascii = true;  // true: non-ASCII as \u escapes; false: raw UTF-8
    bool sort_keys = false;    // false keeps each object's own key order
};

// No blanks after "," and ":"; the form of sealed payloads and canonical sections.
inline const JsonFormat COMPACT_JSON{.item_separator = ",", .key_separator = ":"};
// Sorted keys and no blanks: equal content is equal bytes, which is how a save recognises an
// unchanged section of a project file by its hash.
inline const JsonFormat CANONICAL_JSON{
    .item_separator = ",", .key_separator = ":", .ensure_ascii = false, .sort_keys = true};

std::string dumps(const ordered_json& value, const JsonFormat& format = {});

// Text already made for some objects of a value: for an object, the text `dumps` would write for
// it in the same format (one-line formats only), or null to have it written as usual.
using KnownObjectText = std::function<const std::string*(const ordered_json& object)>;
// `dumps` taking the text of the objects `known` knows as it gives it.
std::string dumps(const ordered_json& value, const JsonFormat& format, const KnownObjectText& known);

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text nested deeper than MAX_JSON_DEPTH arrays and objects. No file the program writes comes
// near it; every copy, comparison and writer of a record recurses once per level, so a deeper
// record from outside would end the program instead of being refused.
class JsonTooDeepError : public JsonError {
public:
    using JsonError::JsonError;
};

inline constexpr int MAX_JSON_DEPTH = 512;

// Parses JSON text; throws JsonTooDeepError beyond MAX_JSON_DEPTH levels, and JsonError with the
// parser's message on malformed input.
ordered_json loads(std::string_view text);
