// A save companion that holds every save, its file written but not yet in place, until the test
// lets it go, so the test can type while the save runs; it counts the files written.
#pragma once

#include "session/save_job.h"

#include <QSemaphore>

#include <atomic>

class HeldWrite final : public SaveCompanion {
public:
    void on_save_replacing(const QString&) override
    {
        started.release();
        go.acquire();
    }
    void on_save_completed(const QString&) override { ++completed; }

    QSemaphore started;
    QSemaphore go;
    std::atomic<int> completed = 0;
};
