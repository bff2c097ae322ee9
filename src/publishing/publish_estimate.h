// How long a publish run will take, for its progress bar: scaled up from the last run of this
// session, or else from the preview's render, then corrected by what past runs on this machine
// took against their estimates (publish_history.h).
#pragma once

#include "publishing/publish_history.h"

#include <optional>

// A render's fixed start-up time, which does not grow with the words.
inline constexpr double RENDER_OVERHEAD_SECONDS = 0.15;
inline constexpr double PUBLISH_ESTIMATE_SCALE = 1.0;
inline constexpr double MOST_PUBLISH_ESTIMATE_SECONDS = 600.0;
// Without an estimate a run is expected to take this long.
inline constexpr double DEFAULT_PUBLISH_ESTIMATE_SECONDS = 5.0;

// What the last preview measured: its render's seconds, the words it printed, the book's words.
struct PreviewSample {
    double render_seconds = 0.0;
    qint64 preview_words = 0;
    qint64 total_words = 0;
};

// A run of this session: its seconds and the book's words when it started.
struct PublishTiming {
    double seconds = 0.0;
    qint64 words = 0;
};

struct PublishEstimate {
    double seconds = 0.0;      // corrected, scaled and capped: what the bar runs for
    double raw_seconds = 0.0;  // before the correction and the scale
    QString source;            // how the raw estimate was made
};

// None when neither the last run nor the preview gives a measure of the book as it is now.
std::optional<PublishEstimate> _estimate_publish_seconds(const PublishTiming& last_publish,
                                                         const PreviewSample& preview,
                                                         const QList<PublishRecord>& history);

// A session's runs as the progress bar sees them: each start estimates from the last run and the
// preview, each success becomes the last run and a record of the calibration file.
class PublishCalibration {
public:
    explicit PublishCalibration(QString history_path = publish_history_path());

    // Remembers the start and gives the seconds the bar is to run for.
    double begin(const PreviewSample& preview);
    // The run begun last succeeded.
    void complete();

    const PublishTiming& last_publish() const { return last_publish_; }

private:
    QString history_path_;
    PublishTiming last_publish_;
    std::optional<qint64> started_ms_;
    qint64 start_words_ = 0;
    double bar_seconds_ = DEFAULT_PUBLISH_ESTIMATE_SECONDS;
    std::optional<PublishEstimate> estimate_;
};
