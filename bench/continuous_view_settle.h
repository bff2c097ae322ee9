// What the continuous-view benchmarks wait for: the view builds the blocks within reach of what
// it shows a slice per turn of the event loop, and an interaction is complete once the last of
// them is built and the window has settled around it.
#pragma once

#include "bench_window.h"
#include "writer/aggregate_view.h"
#include "writer/writer_controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>

inline void settle_continuous_view(const WriterController& writer)
{
    if (const AggregateView* view = writer.aggregate_view())
        while (view->building_in_slices() || view->restyling_in_slices())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle_window();
}

// The first count of a newly opened project's statistics runs when the count's throttle next
// allows, up to STATS_REFRESH_INTERVAL_MS after the set-up's choice of a scene: work of opening
// the project, not of the interactions timed after it.
inline void let_opening_counts_finish(WriterController& writer)
{
    QSignalSpy counted(&writer, &WriterController::stats_recounted);
    counted.wait(2 * WriterController::STATS_REFRESH_INTERVAL_MS);
}
