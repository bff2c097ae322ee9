// The machine's load made explicit for a benchmark that compares a run in worker processes with
// one in a single process: the processors the benchmark may use (`taskset -c 0-3` gives it four),
// and, while a HalfBusy lives, half of them kept busy by spinning threads of its own, one pinned
// to each, as other programs would keep them. Other programs on a shared machine load them too:
// the conditions printed with the figures say how idle they were.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

// The processors this process may run on, in order.
inline std::vector<int> allowed_processors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            processors.push_back(cpu);
    return processors;
}

class HalfBusy {
public:
    HalfBusy()
    {
        const std::vector<int> processors = allowed_processors();
        for (size_t i = 0; i < processors.size() / 2; ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed))
                    ;
            });
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processors[i], &one);
            pthread_setaffinity_np(threads_.back().native_handle(), sizeof(one), &one);
        }
    }
    ~HalfBusy()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    HalfBusy(const HalfBusy&) = delete;
    HalfBusy& operator=(const HalfBusy&) = delete;

    int busy_count() const { return int(threads_.size()); }

private:
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

// "4 processors, 3.6 idle" or "4 processors, 2 kept busy, 1.7 idle", for the figures'
// conditions: `idle` is what the machine left free (other programs run on it too).
inline QString load_conditions(const HalfBusy* busy, double idle)
{
    const int allowed = int(allowed_processors().size());
    const QString kept = busy ? QStringLiteral(", %1 kept busy").arg(busy->busy_count()) : QString();
    return QStringLiteral("%1 processors%2, %3 idle").arg(allowed).arg(kept).arg(idle, 0, 'f', 1);
}
