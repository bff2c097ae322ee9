/*
 * Turns two optional settings into whole numbers within fixed ranges, using the default when the
 * value is missing or unusable.
 */
#include "publishing/preview_limits.h"

#include "publishing/paged_preview.h"
#include "publishing/preview_slice.h"
#include "publishing/publisher_log.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A quoted number counts too: the string " 42 " is trimmed and gives 42. Other JSON types, and
// text that does not parse, give none.
std::optional<double> number_in(const ordered_json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

int read_limit(const ordered_json& settings, const char* key, int fallback, int lowest, int highest)
{
    const ordered_json* value = json_find(settings, key);
    if (!value)
        return fallback;
    const std::optional<double> number = number_in(*value);
    // Text such as "nan" or "inf" parses as a double, so it is turned away here, before the cast
    // to int.
    if (!number || !std::isfinite(*number)) {
        qCWarning(lcPublisher).noquote() << QStringLiteral("%1: bad value, keeping default %2").arg(key).arg(fallback);
        return fallback;
    }
    // Clamping comes before the cast, so 1e300 becomes `highest` instead of overflowing int.
    return static_cast<int>(std::clamp(std::trunc(*number), double(lowest), double(highest)));
}

}  // namespace

PreviewLimits read_preview_limits(const ordered_json& settings)
{
    return {
        .max_pages = read_limit(settings, "publisher_preview_max_pages", DEFAULT_PREVIEW_MAX_PAGES, 1, MOST_PREVIEW_PAGES),
        .word_budget =
            read_limit(settings, "publisher_preview_word_budget", DEFAULT_PREVIEW_WORD_BUDGET, 500, 100000),
    };
}
