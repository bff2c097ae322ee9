// A 128-bit fingerprint of a JSON value's content, for recognising a record that is unchanged
// without keeping a copy of it: two values compare equal exactly when they hold the same values of
// the same types, whatever the order of an object's keys. A whole number counts by its value,
// signed or unsigned (both are written the same); 1 and 1.0 differ (they are written differently).
#pragma once

#include "platform/json.h"

#include <cstdint>

struct JsonFingerprint {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    bool operator==(const JsonFingerprint&) const = default;
};

JsonFingerprint json_fingerprint(const ordered_json& value);
