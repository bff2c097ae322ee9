/*
 * Each splitter move restarts a one-shot timer, whose timeout reads the pane's width and saves it
 * through the settings. Restoring goes the other way in apply, which the constructor does not
 * call. Setting sizes from code emits no splitterMoved, so restoring starts no save.
 */
#include "app/pane_width_memory.h"

#include <QLoggingCategory>
#include <QSplitter>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPanes, "app.panes")

PaneWidthMemory::PaneWidthMemory(QSplitter* splitter, int pane, const PaneWidthRule& rule, AppSettings& settings,
                                 QObject* parent)
    : QObject(parent), splitter_(splitter), pane_(pane), rule_(rule), settings_(settings)
{
    save_timer_.set_single_shot(true);
    save_timer_.set_interval(SAVE_DELAY_MS);
    connect(&save_timer_, &ClockTimer::timeout, this, &PaneWidthMemory::record_now);
    // Every move restarts the timer, so one drag is recorded once, after it ends.
    connect(splitter, &QSplitter::splitterMoved, &save_timer_, [this] { save_timer_.start(); });
}

void PaneWidthMemory::apply()
{
    if (!splitter_ || splitter_->count() < 2)
        return;
    const int width = stored_pane_width(rule_, settings_);
    // In a 1000-pixel splitter with a 5-pixel handle, a stored 300 leaves 695; in a 200-pixel one
    // the rest is held at 1.
    const int rest = std::max(1, splitter_->width() - splitter_->handleWidth() - width);
    QList<int> sizes = pane_ == 0 ? QList<int>{width, rest} : QList<int>{rest, width};
    splitter_->setSizes(sizes);
}

void PaneWidthMemory::record_now()
{
    if (!splitter_)
        return;
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() <= pane_ || sizes.size() < 2)
        return;
    const std::optional<int> width = pane_width_to_record(rule_, sizes[pane_]);
    if (!width)
        return;
    // The value stays in the settings, and width_recorded is emitted, even if saving to storage
    // fails.
    settings_.values[rule_.key] = *width;
    if (!settings_.save())
        qCWarning(lcPanes) << "Could not save the width of" << rule_.key;
    emit width_recorded(*width);
}

#include "moc_pane_width_memory.cpp"
