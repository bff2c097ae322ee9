// The publish runs' calibration file, "progress.json": how long recent runs took against what was
// estimated for them. The median ratio of actual to raw estimate corrects later estimates to the
// machine's own speed. The file never stops a run: a damaged one reads as empty, a failed write
// is logged.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>

#include <optional>

inline constexpr int PUBLISH_HISTORY_CAP = 20;
inline constexpr int PUBLISH_HISTORY_MIN_FOR_LEARNING = 2;

struct PublishRecord {
    QString ts;  // UTC, to the second: 2026-03-01T09:30:00+00:00
    qint64 word_count = 0;
    double estimate_seconds = 0.0;      // what the bar ran for
    double actual_seconds = 0.0;
    double raw_estimate_seconds = 0.0;  // before the learned correction and the scale; 0 in older files
    QString source;                     // how the raw estimate was made

    ordered_json to_dict() const;
    static PublishRecord from_dict(const ordered_json& d);
};

// "progress.json" in the program's per-user application-data folder (the system's temporary
// folder when there is none), which is made when missing.
QString publish_history_path();

// The usable records, oldest first; none for a missing, unreadable or foreign file.
QList<PublishRecord> _load_publish_history(const QString& path = publish_history_path());
// Appends a record (nothing when its estimate, actual time or word count is not above 0), keeps
// the last PUBLISH_HISTORY_CAP, and replaces the file whole.
void _save_publish_record(const PublishRecord& record, const QString& path = publish_history_path());
// The median of actual ÷ raw estimate over the records that have both; none with fewer than
// PUBLISH_HISTORY_MIN_FOR_LEARNING of them.
std::optional<double> _learned_correction_factor(const QList<PublishRecord>& records);
