/*
 * Stores publish timings as JSON and learns a correction factor from them. Saving loads the
 * current list, appends to it, trims it and writes the whole file again, so the records stay in
 * the order they were saved. Loading and saving catch the errors of reading and writing and log
 * them, so a caller sees an empty list or a lost sample, not an exception.
 */
#include "publishing/publish_history.h"

#include "platform/file_limits.h"
#include "platform/json_text.h"
#include "publishing/publisher_log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// A file with any other version loads as empty and the next save replaces it, so changing this
// number discards the records gathered so far.
constexpr int HISTORY_VERSION = 1;
const QString HISTORY_FILE_NAME = QStringLiteral("progress.json");

// The type is tested before the conversion, so a missing key or a text value gives false.
bool positive_number(const ordered_json& record, const char* key)
{
    const ordered_json* value = json_find(record, key);
    return value && value->is_number() && value->get<double>() > 0;
}

// Throws when the file can't be opened, fully written or committed. QSaveFile puts the new content
// in place only at commit(), so a failure before that leaves the old file as it was.
void write_history(const QString& path, const QList<PublishRecord>& records)
{
    ordered_json file = ordered_json::object();
    file["version"] = HISTORY_VERSION;
    file["records"] = ordered_json::array();
    for (const PublishRecord& record : records)
        file["records"].push_back(record.to_dict());
    const std::string text = dumps(file, {.indent = 2, .ensure_ascii = false});
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !out.commit())
        throw std::runtime_error(out.errorString().toStdString());
}

}  // namespace

ordered_json PublishRecord::to_dict() const
{
    return {{"ts", ts},
            {"word_count", word_count},
            {"estimate_seconds", estimate_seconds},
            {"actual_seconds", actual_seconds},
            {"raw_estimate_seconds", raw_estimate_seconds},
            {"source", source}};
}

PublishRecord PublishRecord::from_dict(const ordered_json& d)
{
    return {.ts = json_string(d, "ts"),
            .word_count = json_int(d, "word_count"),
            .estimate_seconds = json_double(d, "estimate_seconds"),
            .actual_seconds = json_double(d, "actual_seconds"),
            .raw_estimate_seconds = json_double(d, "raw_estimate_seconds"),
            .source = json_string(d, "source")};
}

QString publish_history_path()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(HISTORY_FILE_NAME);
}

QList<PublishRecord> _load_publish_history(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    QList<PublishRecord> records;
    try {
        const ordered_json file = read_json_file(path, MAX_SETTINGS_FILE_BYTES, QStringLiteral("progress.json"));
        const ordered_json* list = json_find(file, "records");
        // A file without a version reads as -1 here and is refused like one of another version.
        if (json_int(file, "version", -1) != HISTORY_VERSION || !list || !list->is_array())
            return {};
        // An unusable record is skipped alone and the others are kept. The raw estimate isn't
        // tested here, because _learned_correction_factor leaves out records without one.
        for (const ordered_json& record : *list)
            if (record.is_object() && positive_number(record, "estimate_seconds")
                && positive_number(record, "actual_seconds"))
                records.append(PublishRecord::from_dict(record));
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Could not read the publish calibration file:" << e.what();
        // One record that throws while being converted drops the whole list, including those
        // already read.
        return {};
    }
    return records;
}

void _save_publish_record(const PublishRecord& record, const QString& path)
{
    // The negated comparisons refuse NaN as well as zero and negative times.
    if (!(record.estimate_seconds > 0) || !(record.actual_seconds > 0) || record.word_count <= 0)
        return;
    QList<PublishRecord> records = _load_publish_history(path);
    records.append(record);
    // The oldest records stand at the front and go first: 20 loaded plus the new one make 21, so
    // one is removed.
    if (records.size() > PUBLISH_HISTORY_CAP)
        records.remove(0, records.size() - PUBLISH_HISTORY_CAP);
    try {
        write_history(path, records);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Could not write the publish calibration file, calibration sample lost:" << e.what();
    }
}

std::optional<double> _learned_correction_factor(const QList<PublishRecord>& records)
{
    if (records.size() < PUBLISH_HISTORY_MIN_FOR_LEARNING)
        return std::nullopt;
    QList<double> ratios;
    for (const PublishRecord& record : records)
        if (record.raw_estimate_seconds > 0 && record.actual_seconds > 0)
            ratios.append(record.actual_seconds / record.raw_estimate_seconds);
    // Counted again because records without a raw estimate give no ratio: five records with one
    // usable ratio still teach nothing.
    if (ratios.size() < PUBLISH_HISTORY_MIN_FOR_LEARNING)
        return std::nullopt;
    std::sort(ratios.begin(), ratios.end());
    const qsizetype middle = ratios.size() / 2;
    // The median keeps one odd run from swaying the factor: 0.9, 1.1, 1.3 and 4.0 give (1.1 + 1.3)
    // / 2 = 1.2, and 0.9, 1.1 and 4.0 give 1.1.
    return ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2.0;
}
