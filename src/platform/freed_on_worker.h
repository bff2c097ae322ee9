// What takes long to let go of (the items of a tree of a hundred thousand rows, the caches of a
// large import) is let go of on a worker: freed on the GUI thread it would hold the window for
// tens of milliseconds. Only for what no other thread reads any more and whose freeing touches no
// widget and no object of the GUI thread.
#pragma once

#include <QRunnable>
#include <QThreadPool>

#include <optional>

template <typename Held>
class FreedOnWorker final : public QRunnable {
public:
    explicit FreedOnWorker(Held held) : held_(std::move(held)) {}
    void run() override { held_.reset(); }

private:
    std::optional<Held> held_;
};

// Takes `held` and frees it on a worker of the shared pool.
template <typename Held>
void free_on_worker(Held held)
{
    QThreadPool::globalInstance()->start(new FreedOnWorker<Held>(std::move(held)));
}
