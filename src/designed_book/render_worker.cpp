#include "designed_book/render_worker.h"

#include "platform/json_text.h"
#include "publishing/pdf_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <vector>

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

FrameRow frame_row_from_dict(const ordered_json& d)
{
    FrameRow row;
    row.pdf = json_string(d, "pdf");
    row.page = int(json_int(d, "page"));
    row.x_mm = json_double(d, "x_mm");
    row.y_mm = json_double(d, "y_mm");
    row.width_mm = json_double(d, "width_mm");
    row.height_mm = json_double(d, "height_mm");
    row.frame_name = json_string(d, "frame_name");
    row.id = json_string(d, "id");
    row.kind = json_string(d, "kind");
    return row;
}

QString program_of(const WorkerProcessSettings& settings)
{
    return settings.program.isEmpty() ? QCoreApplication::applicationFilePath() : settings.program;
}

}  // namespace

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
        result.rows.append(frame_row_from_dict(row));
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

int run_render_chapter_worker_command(const QStringList& /*arguments*/)
{
    // The renderer's own child process and its thread need an application object, nothing more.
    int argc = 1;
    char name[] = "torvel";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return 2;
    RenderResult result;
    try {
        result = render_chapter_worker(RenderTask::from_dict(loads(input.readAll().toStdString())));
    } catch (const std::exception& e) {
        result.error = QStringLiteral("unreadable task: %1").arg(QString::fromUtf8(e.what()));
    }
    output.write(QByteArray::fromStdString(dumps(result.to_dict(), COMPACT_JSON)));
    output.flush();
    return 0;
}

namespace {

// One worker process at work on one task.
struct RunningWorker {
    std::unique_ptr<QProcess> process;
    int task = 0;
    QElapsedTimer clock;
};

PoolOutcome outcome_of(QProcess& process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return {std::nullopt, QStringLiteral("the worker process ended abnormally (%1)").arg(process.errorString())};
    if (process.exitCode() != 0)
        return {std::nullopt, QStringLiteral("the worker process exited with status %1").arg(process.exitCode())};
    try {
        return {RenderResult::from_dict(loads(process.readAllStandardOutput().toStdString())), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, QStringLiteral("unreadable answer: %1").arg(QString::fromUtf8(e.what()))};
    }
}

void end_process(QProcess& process)
{
    process.disconnect();
    process.kill();
    process.waitForFinished(-1);
}

}  // namespace

void run_render_pool(const QList<RenderTask>& tasks, const WorkerProcessSettings& settings, int process_count,
                     const std::function<bool()>& cancelled,
                     const std::function<void(int index, const PoolOutcome& outcome)>& completed)
{
    std::vector<RunningWorker> running;
    // A process may not be deleted inside its own signal; the finished ones wait here.
    std::vector<std::unique_ptr<QProcess>> ended;
    int next = 0;
    QEventLoop loop;
    // Nothing may be thrown through Qt's event handling: a failure ends the loop and is rethrown.
    std::exception_ptr failure;
    const auto safely = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
            loop.quit();
        }
    };

    const auto end_all = [&] {
        for (RunningWorker& worker : running)
            end_process(*worker.process);
        running.clear();
    };
    const auto settle = [&](QProcess* process, const PoolOutcome& outcome) {
        const auto it =
            std::ranges::find_if(running, [&](const RunningWorker& w) { return w.process.get() == process; });
        if (it == running.end())
            return;
        const int index = it->task;
        it->process->disconnect();
        ended.push_back(std::move(it->process));
        running.erase(it);
        completed(index, outcome);
    };
    std::function<void()> fill;
    fill = [&] {
        while (int(running.size()) < process_count && next < tasks.size() && !(cancelled && cancelled())) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(program_of(settings), settings.arguments);
            if (!process->waitForStarted(-1))
                throw WorkerStartError(QStringLiteral("worker process %1 could not be started: %2")
                                           .arg(program_of(settings), process->errorString())
                                           .toStdString());
            if (settings.started)
                settings.started(process->processId());
            process->write(QByteArray::fromStdString(dumps(tasks[next].to_dict(), COMPACT_JSON)));
            process->closeWriteChannel();
            QProcess* raw = process.get();
            QObject::connect(raw, &QProcess::finished, &loop, [&, raw] {
                safely([&] {
                    settle(raw, outcome_of(*raw));
                    fill();
                });
            });
            running.push_back({std::move(process), next, {}});
            running.back().clock.start();
            ++next;
        }
        if (running.empty())
            loop.quit();
    };

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        safely([&] {
            if (cancelled && cancelled()) {
                end_all();
                loop.quit();
                return;
            }
            for (qsizetype i = 0; i < qsizetype(running.size());) {
                if (running[i].clock.elapsed() < settings.timeout_ms) {
                    ++i;
                    continue;
                }
                QProcess* late = running[i].process.get();
                end_process(*late);
                settle(late, {std::nullopt, QStringLiteral("no answer within %1 s").arg(settings.timeout_ms / 1000)});
            }
            fill();
        });
    });
    tick.start(POOL_TICK_MS);
    QTimer::singleShot(0, &loop, [&] { safely(fill); });
    loop.exec();
    end_all();
    if (failure)
        std::rethrow_exception(failure);
}
