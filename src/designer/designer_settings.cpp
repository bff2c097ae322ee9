/*
 * Reads a setting afresh from the JSON file on each call and keeps no cached state. One shared
 * reader turns what the key holds into an optional whole number and logs a warning on failure;
 * each getter then applies its own range rule and default.
 */
#include "designer/designer_settings.h"

#include "designer/designer_log.h"
#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The setting as a whole number: a number cut to its whole part, or a text holding one; none,
// logged, for a missing file, bad JSON, a missing key or any other value.
std::optional<qint64> whole_number_setting(const QString& settings_path, const char* key)
{
    try {
        const ordered_json settings =
            read_json_file(settings_path, MAX_SETTINGS_FILE_BYTES, QStringLiteral("The settings file"));
        const ordered_json* value = json_find(settings, key);
        if (value && value->is_number_integer())
            return value->get<qint64>();
        // The finite and range tests come before the cast, because converting a double that does
        // not fit is undefined. 800.9 becomes 800.
        if (value && value->is_number_float() && std::isfinite(value->get<double>())
            && std::abs(value->get<double>()) < double(std::numeric_limits<int>::max()))
            return qint64(std::trunc(value->get<double>()));
        if (value && value->is_string()) {
            bool ok = false;
            const qint64 parsed = to_qstring(*value).trimmed().toLongLong(&ok);
            if (ok)
                return parsed;
        }
        qCWarning(lcDesigner).noquote() << "The setting" << key << "holds no whole number; using its default";
    } catch (const std::exception& e) {
        qCWarning(lcDesigner).noquote() << "Cannot read" << key << "from the settings:" << e.what();
    }
    return std::nullopt;
}

}  // namespace

QString designer_settings_path() { return QDir(_data_dir()).filePath(SETTINGS_FILE_NAME); }

int get_words_per_page(const QString& settings_path)
{
    const std::optional<qint64> words = whole_number_setting(settings_path, "words_per_page");
    // A number out of range gives the default, not the nearest bound: 0 and -5 both give 250.
    return words && *words > 0 && *words <= std::numeric_limits<int>::max() ? int(*words) : DEFAULT_WORDS_PER_PAGE;
}

int get_gallery_max_import_width(const QString& settings_path)
{
    const std::optional<qint64> width = whole_number_setting(settings_path, "gallery_max_import_width");
    if (!width)
        return DEFAULT_GALLERY_MAX_IMPORT_WIDTH;
    // Here a number out of range is clamped instead: 0 gives 1, and the default stands in for a
    // missing number only. Clamping as qint64 before the cast keeps 5000000000 from wrapping.
    return int(std::clamp<qint64>(*width, 1, std::numeric_limits<int>::max()));
}
