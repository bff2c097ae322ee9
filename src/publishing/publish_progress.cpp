#include "publishing/publish_progress.h"

#include "platform/qss_generator.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int TICK_MS = 100;
// The bar never reaches the end before the run does.
constexpr double WAITING_VALUE = 95.0;
// Room kept for the status line: a path or a reason seldom needs more.
constexpr int STATUS_LINES = 2;

}  // namespace

PublishProgress::PublishProgress(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("publish_progress_bar"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(true);
    layout->addWidget(bar_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("publish_status_label"));
    status_->setWordWrap(true);
    status_->setProperty(HINT_PROPERTY, true);
    status_->setStyleSheet(QStringLiteral("font-size: 11px;"));
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long path must neither widen the panel nor push the buttons above: the line keeps its
    // room, and the whole text is in its tooltip.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    status_->ensurePolished();
    status_->setFixedHeight(status_->fontMetrics().lineSpacing() * STATUS_LINES);
    layout->addWidget(status_);
    // Hidden between runs, the bar and the line still hold their place, so nothing under the
    // writer's pointer moves when a run starts or ends.
    QSizePolicy keep_place = sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    setSizePolicy(keep_place);
    ticks_.set_interval(TICK_MS);
    connect(&ticks_, &ClockTimer::timeout, this, &PublishProgress::_tick);
    reset();
}

void PublishProgress::start(const QString& action, double estimate_seconds)
{
    const double seconds = estimate_seconds > 0 ? estimate_seconds : DEFAULT_PUBLISH_ESTIMATE_SECONDS;
    per_tick_ = WAITING_VALUE / (seconds * 1000.0 / TICK_MS);
    _show_value(0.0, PUBLISH_RUNNING_COLOUR);
    status_->setTextInteractionFlags(Qt::NoTextInteraction);
    _show_status(action);
    show();
    // The run's first steps hold the GUI thread for a moment: the bar shows before they start.
    bar_->repaint();
    status_->repaint();
    ticks_.start();
}

void PublishProgress::finish_ok(const QString& output_path)
{
    ticks_.stop();
    _show_value(100.0, PUBLISH_SUCCESS_COLOUR);
    _show_status(QStringLiteral("✓ ") + tr("Saved to") + u' ' + output_path);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    show();
}

void PublishProgress::finish_error(const QString& message)
{
    ticks_.stop();
    _show_value(value_, PUBLISH_FAILURE_COLOUR);
    _show_status(QStringLiteral("❌ ") + message);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    show();
}

void PublishProgress::reset()
{
    ticks_.stop();
    hide();
}

void PublishProgress::_show_status(const QString& text)
{
    status_->setText(text);
    status_->setToolTip(text);
}

void PublishProgress::_tick()
{
    const double next = std::min(WAITING_VALUE, value_ + per_tick_);
    if (next >= WAITING_VALUE)
        ticks_.stop();
    _show_value(next, chunk_colour_);
}

void PublishProgress::_show_value(double value, const QString& chunk_colour)
{
    value_ = value;
    chunk_colour_ = chunk_colour;
    show_progress_value(*bar_, int(std::lround(value)), chunk_colour);
}

void show_progress_value(QProgressBar& bar, int value, const QString& chunk_colour)
{
    bar.setValue(value);
    // Light text reads on the chunk once it passes the middle, dark text on the empty groove.
    const QString text_colour = value > 50 ? QStringLiteral("#ffffff") : QStringLiteral("#1f8c1f");
    const QString sheet = QStringLiteral("QProgressBar { color: %1; font-weight: bold; text-align: center; } "
                                         "QProgressBar::chunk { background-color: %2; }")
                              .arg(text_colour, chunk_colour);
    // Setting a style sheet restyles the bar even when it is the same: a run reports often.
    if (bar.styleSheet() != sheet)
        bar.setStyleSheet(sheet);
}

#include "moc_publish_progress.cpp"
