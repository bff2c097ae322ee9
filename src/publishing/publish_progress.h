// The bar and the status line under the Publisher's buttons while a run writes its file: the bar
// moves towards 95 % over the time the run is expected to take and waits there until the run is
// done, then the line says where the file went or why the run failed.
#pragma once

#include "platform/clock.h"
#include "publishing/publish_estimate.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The bar's colour while a run goes on, once it succeeded and once it failed or was cancelled.
inline const QString PUBLISH_RUNNING_COLOUR = QStringLiteral("#32916d");
inline const QString PUBLISH_SUCCESS_COLOUR = QStringLiteral("#5ca260");
inline const QString PUBLISH_FAILURE_COLOUR = QStringLiteral("#914032");

// Sets a run's bar to `value` with its chunk in `chunk_colour` and its text in a colour that reads
// on what lies under it.
void show_progress_value(QProgressBar& bar, int value, const QString& chunk_colour);

class PublishProgress : public QWidget {
    Q_OBJECT
public:
    explicit PublishProgress(QWidget* parent = nullptr);

    // Shows the bar at 0 with `action` ("Publishing PDF…") under it.
    void start(const QString& action, double estimate_seconds = DEFAULT_PUBLISH_ESTIMATE_SECONDS);
    // The bar full, and the path, which the writer can select and copy.
    void finish_ok(const QString& output_path);
    // The bar keeps the value it reached, in the failure colour, over the reason.
    void finish_error(const QString& message);
    // Hidden until the next run; its place stays kept.
    void reset();

    QProgressBar* bar() const { return bar_; }
    QLabel* status() const { return status_; }

private:
    void _show_status(const QString& text);
    void _tick();
    void _show_value(double value, const QString& chunk_colour);

    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    ClockTimer ticks_;
    double value_ = 0.0;
    double per_tick_ = 0.0;
    QString chunk_colour_;
};
