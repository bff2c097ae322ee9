#include "designed_book/render_worker.h"

#include "platform/json_text.h"
#include "publishing/pdf_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <cctype>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sched.h>
#endif

Q_LOGGING_CATEGORY(lcRenderWorker, "designed_book.render_worker")

namespace {

// How often the pool looks at the cancel flag and the clocks while it waits.
constexpr int POOL_TICK_MS = 50;

ordered_json frame_info_to_dict(const FrameInfo& info)
{
    return ordered_json{{"frame_name", info.frame_name},
                        {"id", info.id},
                        {"width_mm", info.width_mm},
                        {"height_mm", info.height_mm},
                        {"kind", info.kind}};
}

FrameInfo frame_info_from_dict(const ordered_json& d)
{
    return {json_string(d, "frame_name"), json_string(d, "id"), json_double(d, "width_mm"), json_double(d, "height_mm"),
            json_string(d, "kind")};
}

QString program_of(const WorkerProcessSettings& settings)
{
    return settings.program.isEmpty() ? QCoreApplication::applicationFilePath() : settings.program;
}

#ifdef Q_OS_LINUX
// Long enough to see a busy processor as busy, short beside the seconds a book takes.
constexpr int LOAD_LOOK_MS = 200;

// Time a processor spent idle, and in all, since the system started (in its clock ticks).
struct ProcessorTimes {
    quint64 idle = 0;
    quint64 total = 0;
};

// Per processor number, from the kernel's "cpuN user nice system idle iowait irq softirq steal"
// lines; empty when they cannot be read.
QHash<int, ProcessorTimes> processor_times()
{
    QHash<int, ProcessorTimes> times;
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Text))
        return times;
    for (QByteArray line = stat.readLine(); !line.isEmpty(); line = stat.readLine()) {
        if (!line.startsWith("cpu") || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3])))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        ProcessorTimes processor;
        // Guest time is counted in user time already, so the first eight make the whole.
        for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
            const quint64 ticks = fields[i].toULongLong();
            processor.total += ticks;
            if (i == 4 || i == 5)  // idle, and waiting for the disk
                processor.idle += ticks;
        }
        times.insert(fields[0].mid(3).toInt(), processor);
    }
    return times;
}
#endif

}  // namespace

double free_processors()
{
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        const QHash<int, ProcessorTimes> before = processor_times();
        QThread::msleep(LOAD_LOOK_MS);
        const QHash<int, ProcessorTimes> after = processor_times();
        double idle = 0;
        int usable = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed))
                continue;
            ++usable;
            const ProcessorTimes then = before.value(cpu);
            const ProcessorTimes now = after.value(cpu);
            idle += now.total > then.total ? double(now.idle - then.idle) / double(now.total - then.total) : 1.0;
        }
        return before.isEmpty() ? double(usable) : idle;
    }
#endif
    return QThread::idealThreadCount();
}

ordered_json RenderTask::to_dict() const
{
    ordered_json frame_list = ordered_json::array();
    for (const FrameInfo& info : frames)
        frame_list.push_back(frame_info_to_dict(info));
    return ordered_json{{"html", html}, {"frames", std::move(frame_list)}, {"pdf_name", pdf_name}};
}

RenderTask RenderTask::from_dict(const ordered_json& d)
{
    RenderTask task{json_string(d, "html"), {}, json_string(d, "pdf_name")};
    for (const ordered_json& info : json_array(d, "frames"))
        task.frames.append(frame_info_from_dict(info));
    return task;
}

ordered_json RenderResult::to_dict() const
{
    ordered_json row_list = ordered_json::array();
    for (const FrameRow& row : rows)
        row_list.push_back(row.to_dict());
    return ordered_json{
        {"rows", std::move(row_list)}, {"pdf_base64", QString::fromLatin1(pdf.toBase64())}, {"error", error}};
}

RenderResult RenderResult::from_dict(const ordered_json& d)
{
    RenderResult result;
    for (const ordered_json& row : json_array(d, "rows"))
        result.rows.append(FrameRow::from_dict(row));
    result.pdf = QByteArray::fromBase64(json_string(d, "pdf_base64").toLatin1());
    result.error = json_string(d, "error");
    return result;
}

ExtractedFrames render_marked_document(const RenderTask& task)
{
    return _designed_extract_frames_from_pdf(html_to_pdf_bytes(task.html), task.pdf_name, task.frames);
}

RenderResult render_chapter_worker(const RenderTask& task)
{
    try {
        ExtractedFrames extracted = render_marked_document(task);
        return {std::move(extracted.rows), std::move(extracted.pdf), {}};
    } catch (const std::exception& e) {
        return {{}, {}, QStringLiteral("%1\nwhile rendering %2").arg(QString::fromUtf8(e.what()), task.pdf_name)};
    }
}

void serve_render_tasks(QIODevice& requests, QIODevice& answers)
{
    for (QByteArray line = requests.readLine(); !line.isEmpty(); line = requests.readLine()) {
        if (line.trimmed().isEmpty())
            continue;
        RenderResult result;
        try {
            result = render_chapter_worker(RenderTask::from_dict(loads(line.toStdString())));
        } catch (const std::exception& e) {
            result.error = QStringLiteral("unreadable task: %1").arg(QString::fromUtf8(e.what()));
        }
        // Compact JSON escapes every line break inside its strings: one answer, one line.
        answers.write(QByteArray::fromStdString(dumps(result.to_dict(), COMPACT_JSON)).append('\n'));
    }
}

int run_render_chapter_worker_command(const QStringList& /*arguments*/)
{
    // The renderer's own child process and its thread need an application object, nothing more.
    int argc = 1;
    char name[] = "torvel";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QFile input;
    QFile output;
    // Unbuffered: each answer leaves as soon as it is written, while the studio waits for it.
    if (!input.open(stdin, QIODevice::ReadOnly)
        || !output.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    // Loaded while the studio still builds the documents, not when the first one arrives.
    preload();
    serve_render_tasks(input, output);
    return 0;
}

namespace {

constexpr int NO_TASK = -1;

QString how_it_ended(const QProcess& process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("the worker process ended abnormally (%1)").arg(process.errorString());
    if (process.exitCode() != 0)
        return QStringLiteral("the worker process exited with status %1").arg(process.exitCode());
    return QStringLiteral("the worker process exited without an answer");
}

// Kills the worker and the renderer it started (they share the worker's process group), and
// reaps the worker.
void end_process(QProcess& process)
{
    process.disconnect();
#ifdef Q_OS_UNIX
    if (const qint64 id = process.processId(); id > 0)
        ::kill(-pid_t(id), SIGKILL);
#endif
    process.kill();
    process.waitForFinished(-1);
}

}  // namespace

struct RenderPool::Worker {
    std::unique_ptr<QProcess> process;
    qint64 process_id = 0;
    QByteArray answer;  // what has come of the answer under way
    int task = NO_TASK;
    QElapsedTimer clock;  // since it was given its task

    bool busy() const { return task != NO_TASK; }
};

struct RenderPool::Batch {
    Batch(const QList<RenderTask>& tasks, const std::function<bool()>& cancelled, const PoolCompleted& completed,
          const std::function<bool()>& held)
        : tasks(tasks), cancelled(cancelled), completed(completed), held(held)
    {
    }

    const QList<RenderTask>& tasks;
    const std::function<bool()>& cancelled;
    const PoolCompleted& completed;
    const std::function<bool()>& held;
    QList<int> waiting;  // indices into `tasks`, largest document first
    QEventLoop loop;
    std::exception_ptr failure;

    bool is_cancelled() const { return cancelled && cancelled(); }
    bool is_held() const { return held && held(); }
};

RenderPool::RenderPool(WorkerProcessSettings settings, int process_count)
    : settings_(std::move(settings)), process_count_(std::max(process_count, 1))
{
}

// The workers write nothing and keep nothing: an idle one is ended like a busy one.
RenderPool::~RenderPool() { end_all(); }

void RenderPool::start()
{
    while (int(workers_.size()) < process_count_)
        spawn();
}

RenderPool::Worker& RenderPool::spawn()
{
    auto worker = std::make_unique<Worker>();
    worker->process = std::make_unique<QProcess>();
    QProcess& process = *worker->process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_UNIX
    // A group of its own, so that ending the worker ends the renderer it started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start(program_of(settings_), settings_.arguments);
    if (!process.waitForStarted(-1))
        throw WorkerStartError(QStringLiteral("worker process %1 could not be started: %2")
                                   .arg(program_of(settings_), process.errorString())
                                   .toStdString());
    worker->process_id = process.processId();
    if (settings_.started)
        settings_.started(worker->process_id);
    Worker* raw = worker.get();
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [this, raw] { step([&] { read_answers(*raw); }); });
    QObject::connect(&process, &QProcess::finished, &process, [this, raw] { step([&] { worker_ended(*raw); }); });
    workers_.push_back(std::move(worker));
    return *raw;
}

void RenderPool::run(const QList<RenderTask>& tasks, const std::function<bool()>& cancelled,
                     const PoolCompleted& completed, const std::function<bool()>& held)
{
    Batch batch(tasks, cancelled, completed, held);
    for (int i = 0; i < tasks.size(); ++i)
        batch.waiting.append(i);
    // The longest chapters first, so that the last ones to end are short.
    std::ranges::stable_sort(batch.waiting, std::greater{}, [&](int i) { return tasks[i].html.size(); });
    std::vector<Worker*> gone;
    for (const auto& worker : workers_)
        if (worker->process->state() != QProcess::Running)
            gone.push_back(worker.get());
    for (Worker* worker : gone)
        retire(*worker);

    batch_ = &batch;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &batch.loop, [this] { step([this] { check_clocks(); }); });
    tick.start(POOL_TICK_MS);
    QTimer::singleShot(0, &batch.loop, [this] { step([this] { hand_out(); }); });
    batch.loop.exec();
    batch_ = nullptr;
    if (batch.failure || batch.is_cancelled())
        end_all();
    retired_.clear();
    if (batch.failure)
        std::rethrow_exception(batch.failure);
}

void RenderPool::hand_out()
{
    Batch& batch = *batch_;
    if (batch.is_cancelled()) {
        end_all();
        batch.loop.quit();
        return;
    }
    while (!batch.waiting.isEmpty() && !batch.is_held()) {
        const auto idle = std::ranges::find_if(workers_, [](const auto& worker) {
            return !worker->busy() && worker->process->state() == QProcess::Running;
        });
        if (idle != workers_.end())
            give(**idle, batch.waiting.takeFirst());
        else if (int(workers_.size()) < process_count_)
            give(spawn(), batch.waiting.takeFirst());
        else
            break;
    }
    if (batch.waiting.isEmpty() && std::ranges::none_of(workers_, [](const auto& worker) { return worker->busy(); }))
        batch.loop.quit();
}

void RenderPool::give(Worker& worker, int task)
{
    worker.task = task;
    worker.answer.clear();
    worker.clock.start();
    worker.process->write(QByteArray::fromStdString(dumps(batch_->tasks[task].to_dict(), COMPACT_JSON)).append('\n'));
}

void RenderPool::read_answers(Worker& worker)
{
    worker.answer += worker.process->readAllStandardOutput();
    const qsizetype end = worker.answer.indexOf('\n');
    if (!worker.busy()) {
        // Words nobody asked for: the worker is out of step and can no longer be trusted.
        if (!worker.answer.isEmpty())
            retire(worker);
        return;
    }
    if (end < 0)
        return;
    PoolOutcome outcome{.process_id = worker.process_id};
    bool in_step = end + 1 == worker.answer.size();
    try {
        outcome.result = RenderResult::from_dict(loads(worker.answer.left(end).toStdString()));
    } catch (const std::exception& e) {
        outcome.crash = QStringLiteral("unreadable answer: %1").arg(QString::fromUtf8(e.what()));
        in_step = false;
    }
    if (!in_step)
        retire(worker);
    settle(worker, std::move(outcome));
}

void RenderPool::worker_ended(Worker& worker)
{
    // An answer may have come with the end.
    read_answers(worker);
    const bool busy = worker.busy();
    const QString ending = how_it_ended(*worker.process);
    retire(worker);
    if (busy)
        settle(worker, {std::nullopt, ending, worker.process_id});
    else if (batch_)
        hand_out();
}

void RenderPool::check_clocks()
{
    if (batch_->is_cancelled()) {
        hand_out();
        return;
    }
    std::vector<Worker*> late;
    for (const auto& worker : workers_)
        if (worker->busy() && worker->clock.elapsed() >= settings_.timeout_ms)
            late.push_back(worker.get());
    for (Worker* worker : late) {
        retire(*worker);
        settle(*worker, {std::nullopt, QStringLiteral("no answer within %1 s").arg(settings_.timeout_ms / 1000),
                         worker->process_id});
    }
    // A hold let go of: the tasks it kept back go out.
    if (batch_ && !batch_->waiting.isEmpty() && !batch_->is_held())
        hand_out();
}

void RenderPool::settle(Worker& worker, PoolOutcome outcome)
{
    const int task = worker.task;
    worker.task = NO_TASK;
    worker.answer.clear();
    batch_->completed(task, outcome);
    hand_out();
}

void RenderPool::retire(Worker& worker)
{
    const auto it = std::ranges::find_if(workers_, [&](const auto& w) { return w.get() == &worker; });
    if (it == workers_.end())
        return;
    end_process(*worker.process);
    retired_.push_back(std::move(*it));
    workers_.erase(it);
}

void RenderPool::end_all()
{
    while (!workers_.empty())
        retire(*workers_.back());
}

void RenderPool::step(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        // Only a run's steps can fail (its callback, a worker that will not start); it rethrows.
        if (batch_) {
            batch_->failure = std::current_exception();
            batch_->loop.quit();
        }
    }
}

void run_render_pool(const QList<RenderTask>& tasks, const WorkerProcessSettings& settings, int process_count,
                     const std::function<bool()>& cancelled, const PoolCompleted& completed,
                     const std::function<bool()>& held)
{
    RenderPool pool(settings, process_count);
    pool.run(tasks, cancelled, completed, held);
}
