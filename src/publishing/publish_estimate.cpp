/*
 * Predicts how long a publish run will take and times the runs that succeed. begin() notes the
 * start, loads the history and derives the bar's seconds; complete() uses that same start to set
 * the session's last run and to save a history record, which the next begin() then draws on.
 * Between the two calls the object holds the state of one run. A run that never reaches complete()
 * leaves no record, and the next begin() overwrites its start.
 */
#include "publishing/publish_estimate.h"

#include "platform/clock.h"
#include "publishing/publisher_log.h"

#include <algorithm>
#include <utility>

namespace {

// Prefers the last run to the preview and scales it by words alone: 12 s for 40000 words gives 15
// s for 50000.
std::optional<PublishEstimate> raw_estimate(const PublishTiming& last, const PreviewSample& preview)
{
    const qint64 total = preview.total_words;
    if (last.seconds > 0 && last.words > 0 && total > 0)
        return PublishEstimate{.raw_seconds = last.seconds * double(total) / double(last.words),
                               .source = QStringLiteral("prev-publish (%1→%2 words, last %3s)")
                                             .arg(last.words)
                                             .arg(total)
                                             .arg(last.seconds, 0, 'f', 1)};
    const double seconds = preview.render_seconds;
    const qint64 words = preview.preview_words;
    // Written as a negated comparison so that a NaN time is refused along with zero and negative
    // ones.
    if (!(seconds > 0) || words <= 0)
        return std::nullopt;
    // The preview already printed everything, so its time stands as measured and is never scaled
    // down.
    if (total <= words)
        return PublishEstimate{.raw_seconds = seconds,
                               .source = QStringLiteral("preview (%1 words, full doc)").arg(total)};
    // Only the time beyond the fixed overhead grows with the words: 0.65 s for 1000 of 50000 words
    // leaves a body of 0.5 s and predicts 0.15 + 25 = 25.15 s.
    const double body = seconds - RENDER_OVERHEAD_SECONDS;
    if (!(body > 0))
        return std::nullopt;
    return PublishEstimate{.raw_seconds = RENDER_OVERHEAD_SECONDS + body / double(words) * double(total),
                           .source = QStringLiteral("preview (%1w in %2s → predict %3w)")
                                         .arg(words)
                                         .arg(seconds, 0, 'f', 2)
                                         .arg(total)};
}

}  // namespace

std::optional<PublishEstimate> _estimate_publish_seconds(const PublishTiming& last_publish,
                                                         const PreviewSample& preview,
                                                         const QList<PublishRecord>& history)
{
    std::optional<PublishEstimate> estimate = raw_estimate(last_publish, preview);
    if (!estimate)
        return std::nullopt;
    const std::optional<double> learned = _learned_correction_factor(history);
    const double correction = learned && *learned > 0 ? *learned : 1.0;
    // The cap comes last, after the correction: a raw 500 s with a factor of 1.5 gives 750 s and
    // is cut to 600, while raw_seconds keeps the 500.
    estimate->seconds = std::min(MOST_PUBLISH_ESTIMATE_SECONDS, estimate->raw_seconds * correction * PUBLISH_ESTIMATE_SCALE);
    const QString learned_text = learned && *learned > 0 ? QStringLiteral("× learned %1").arg(*learned, 0, 'f', 2)
                                                         : QStringLiteral("× learned (none yet)");
    qCInfo(lcPublisher, "Publish estimate: %.1fs (raw %.1fs %s × %.2f scale; source: %s)", estimate->seconds,
           estimate->raw_seconds, qUtf8Printable(learned_text), PUBLISH_ESTIMATE_SCALE,
           qUtf8Printable(estimate->source));
    return estimate;
}

PublishCalibration::PublishCalibration(QString history_path) : history_path_(std::move(history_path)) {}

double PublishCalibration::begin(const PreviewSample& preview)
{
    started_ms_ = current_clock().monotonic_ms();
    start_words_ = preview.total_words;
    estimate_ = _estimate_publish_seconds(last_publish_, preview, _load_publish_history(history_path_));
    bar_seconds_ = estimate_ ? estimate_->seconds : DEFAULT_PUBLISH_ESTIMATE_SECONDS;
    return bar_seconds_;
}

void PublishCalibration::complete()
{
    if (!started_ms_)
        return;
    // Taking the start out of started_ms_ makes a second complete() without a new begin() do
    // nothing, so no run is recorded twice.
    const double seconds = double(current_clock().monotonic_ms() - *std::exchange(started_ms_, std::nullopt)) / 1000.0;
    last_publish_ = {.seconds = seconds, .words = start_words_};
    qCInfo(lcPublisher, "Publish completed in %.1fs (%lld words) — cached as calibration for next publish", seconds,
           static_cast<long long>(start_words_));
    // Without an estimate the raw value is stored as 0, which keeps the default bar length from
    // counting as a learning sample.
    _save_publish_record({.ts = current_clock().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss+00:00")),
                          .word_count = start_words_,
                          .estimate_seconds = bar_seconds_,
                          .actual_seconds = seconds,
                          .raw_estimate_seconds = estimate_ ? estimate_->raw_seconds : 0.0,
                          .source = estimate_ ? estimate_->source : QString()},
                         history_path_);
}
