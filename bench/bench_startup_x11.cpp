// Times the start of the studio as a writer sees it, under a real X server: the program started
// as from a menu, in a fresh copy of its folder and a fresh home each run (so no earlier settings or
// project come back), from the process start until its window is mapped and answers a
// window-manager ping; then, pinging every 5 ms with one ping outstanding, the longest round trip
// in the seconds after that first answer, which is the longest the window stayed frozen; and the
// program's resident memory and the proportional memory of its process tree at the end. Runs
// several times and prints each figure's median and range. Starts its own Xvfb unless a display
// with a server is named; with a project file it starts the program with that file instead of the
// default project. With --peer, another writing program is started the same way (fresh home, same
// display) after each run, and each figure's ratio, run by run, is printed.
#include "interaction_table.h"
#include "x_ping_probe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = XPingProbe::Clock;

constexpr double START_GOAL_MS = 400;
constexpr auto PING_INTERVAL = std::chrono::milliseconds(5);
constexpr auto WINDOW_TIMEOUT = std::chrono::seconds(60);
constexpr int XVFB_READY_TIMEOUT_MS = 10000;
constexpr int STOP_TIMEOUT_MS = 5000;
const QString XVFB_SCREEN = QStringLiteral("1366x768x24");

struct Options {
    QString program;
    QString display;  // empty: an Xvfb of our own on a free display
    QString project;  // empty: the default project
    QString peer;     // empty: none; else another writing program started the same way in turn
    int runs = 8;
    int watch_seconds = 10;
    bool show_output = false;
};

Options parse_options(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the studio's start to an answering window under X."));
    parser.addHelpOption();
    const QCommandLineOption runs({QStringLiteral("n"), QStringLiteral("runs")}, QStringLiteral("Runs (8)."),
                                  QStringLiteral("count"), QStringLiteral("8"));
    const QCommandLineOption display(QStringLiteral("display"),
                                     QStringLiteral("The X display to use; an Xvfb is started there when no "
                                                    "server answers (default: an Xvfb on a free display)."),
                                     QStringLiteral(":N"));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("Seconds of pinging after the first answer (10; 12 with a "
                                                  "project file)."),
                                   QStringLiteral("seconds"));
    const QCommandLineOption program(QStringLiteral("program"), QStringLiteral("The studio to start."),
                                     QStringLiteral("path"), QStringLiteral(TORVEL_PROGRAM_DIR "/torvel"));
    const QCommandLineOption output(QStringLiteral("show-output"), QStringLiteral("Pass on the studio's output."));
    const QCommandLineOption peer(QStringLiteral("peer"),
                                  QStringLiteral("Another writing program (such as focuswriter), started the same "
                                                 "way after each run of the studio; the ratios are printed."),
                                  QStringLiteral("program"));
    parser.addOptions({runs, display, watch, program, output, peer});
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("A project file to open instead."),
                                 QStringLiteral("[project.tvl]"));
    parser.process(app);

    Options options;
    options.program = QFileInfo(parser.value(program)).absoluteFilePath();
    options.display = parser.value(display);
    if (!parser.positionalArguments().isEmpty())
        options.project = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    options.runs = std::max(1, parser.value(runs).toInt());
    options.watch_seconds = parser.isSet(watch) ? parser.value(watch).toInt() : options.project.isEmpty() ? 10 : 12;
    options.show_output = parser.isSet(output);
    if (parser.isSet(peer)) {
        options.peer = QStandardPaths::findExecutable(parser.value(peer));
        if (options.peer.isEmpty())
            throw std::runtime_error(parser.value(peer).toStdString() + " is not installed");
    }
    return options;
}

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// An Xvfb of our own, ended with the benchmark.
class Xvfb {
public:
    // On `display`, or on one the server picks when it is empty; returns once it takes clients.
    explicit Xvfb(const QString& display)
    {
        QStringList arguments{QStringLiteral("-screen"),   QStringLiteral("0"),   XVFB_SCREEN,
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                              QStringLiteral("1")};
        if (!display.isEmpty())
            arguments.prepend(display);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("Xvfb"), arguments);
        // It writes its display number once it is ready.
        if (!server_.waitForReadyRead(XVFB_READY_TIMEOUT_MS))
            throw std::runtime_error("Xvfb did not start: " + server_.errorString().toStdString());
        display_ = ':' + QString::fromLatin1(server_.readAll()).trimmed();
    }
    ~Xvfb()
    {
        server_.terminate();
        if (!server_.waitForFinished(STOP_TIMEOUT_MS))
            server_.kill();
    }
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// The executable must not be a symbolic link: the program would follow it to its own folder.
bool hard_link_or_copy(const QString& source, const QString& target)
{
    return ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0
           || QFile::copy(source, target);
}

// A copy of the program's folder in which the program finds its resources and, as on a first
// start, no settings of its own: the executable linked in (it takes its folder from its own path),
// every shipped entry linked to, and a home folder of its own.
class FreshProgramFolder {
public:
    explicit FreshProgramFolder(const QString& program)
        // Beside the program's folder, so the executable can be hard-linked on the same file system.
        : folder_(QFileInfo(program).absolutePath() + QStringLiteral("/../bench-startup-XXXXXX"))
    {
        if (!folder_.isValid())
            throw std::runtime_error("cannot make a folder for the run");
        const QDir shipped = QFileInfo(program).absoluteDir();
        const QString program_name = QFileInfo(program).fileName();
        for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString name = entry.fileName();
            if (name == QLatin1String("app_settings.json") || name == QLatin1String("crashlogs"))
                continue;  // what the program writes for its user
            const QString target = folder_.filePath(name);
            const bool linked = name == program_name ? hard_link_or_copy(entry.absoluteFilePath(), target)
                                                     : QFile::link(entry.absoluteFilePath(), target);
            if (!linked)
                throw std::runtime_error("cannot place " + name.toStdString() + " in the run's folder");
        }
        program_ = folder_.filePath(program_name);
        QDir(folder_.path()).mkdir(QStringLiteral("home"));
    }
    QString program() const { return program_; }
    QString home() const { return folder_.filePath(QStringLiteral("home")); }

private:
    QTemporaryDir folder_;
    QString program_;
};

// The resident memory of process `pid` in MB, 0 when it cannot be read.
double resident_mb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// The proportional memory of process `pid` and every process it started, in MB: what the program
// costs the machine, its shared libraries shared out among their users.
double tree_pss_mb(qint64 pid)
{
    double kilobytes = 0;
    QList<qint64> processes{pid};
    while (!processes.isEmpty()) {
        const qint64 process = processes.takeLast();
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process));
        if (rollup.open(QIODevice::ReadOnly))
            for (const QByteArray& line : rollup.readAll().split('\n'))
                if (line.startsWith("Pss:"))
                    kilobytes += line.mid(4).trimmed().split(' ').first().toDouble();
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task + QStringLiteral("/children")));
            if (children.open(QIODevice::ReadOnly))
                for (const QByteArray& child : children.readAll().split(' '))
                    if (!child.trimmed().isEmpty())
                        processes.append(child.trimmed().toLongLong());
        }
    }
    return kilobytes / 1024;
}

// The CPU time the main thread of process `pid` has used, in ms; 0 when it cannot be read. Unlike
// the wall time it hardly grows when other work shares the machine.
double main_thread_cpu_ms(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').first().toDouble() / 1e6;
}

struct RunFigures {
    double first_answer_ms = 0;
    double first_answer_cpu_ms = 0;  // the GUI thread's CPU time until then
    double longest_freeze_ms = 0;
    double longest_freeze_start_ms = 0;  // from the process start, to tell what froze the window
    double resident_mb = 0;
    double tree_pss_mb = 0;
};

// A program started on `display` with `home` as its home folder and no other settings folders, in
// a process group of its own, so that its child processes end with it.
class StartedProgram {
public:
    StartedProgram(const QString& program, const QStringList& arguments, const QString& home, const QString& display,
                   bool show_output)
        : program_(program), arguments_(arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(variable));
        process_.setProcessEnvironment(environment);
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        if (show_output) {
            process_.setProcessChannelMode(QProcess::ForwardedChannels);
        } else {
            process_.setProcessChannelMode(QProcess::MergedChannels);
            process_.setStandardOutputFile(QProcess::nullDevice());
        }
    }
    ~StartedProgram()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(STOP_TIMEOUT_MS)) {
            ::kill(-pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished(STOP_TIMEOUT_MS);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    void start()
    {
        process_.start(program_, arguments_);
        if (!process_.waitForStarted())
            throw std::runtime_error("cannot start " + program_.toStdString() + ": " + process_.errorString().toStdString());
    }
    qint64 pid() const { return process_.processId(); }

private:
    QString program_;
    QStringList arguments_;
    QProcess process_;
};

// `probe` watches the display from before the start, so the window's map cannot be missed.
RunFigures run_once(StartedProgram& program, const Options& options, XPingProbe& probe)
{
    const Clock::time_point start = Clock::now();
    program.start();
    const Clock::time_point give_up = start + WINDOW_TIMEOUT;
    const std::optional<xcb_window_t> window = probe.wait_for_mapped_window(program.pid(), give_up);
    if (!window)
        throw std::runtime_error("the program mapped no window");
    const std::optional<Clock::time_point> first_answer = probe.ping(*window, give_up);
    if (!first_answer)
        throw std::runtime_error("the program's window never answered");

    RunFigures figures;
    figures.first_answer_cpu_ms = main_thread_cpu_ms(program.pid());
    figures.first_answer_ms = ms_between(start, *first_answer);
    const Clock::time_point watch_end = *first_answer + std::chrono::seconds(options.watch_seconds);
    for (Clock::time_point answered = *first_answer; answered < watch_end;) {
        std::this_thread::sleep_until(answered + PING_INTERVAL);
        const Clock::time_point sent = Clock::now();
        const std::optional<Clock::time_point> answer = probe.ping(*window, watch_end);
        // A ping still unanswered at the end counts for as long as it waited.
        answered = answer.value_or(Clock::now());
        if (ms_between(sent, answered) > figures.longest_freeze_ms) {
            figures.longest_freeze_ms = ms_between(sent, answered);
            figures.longest_freeze_start_ms = ms_between(start, sent);
        }
    }
    figures.resident_mb = resident_mb(program.pid());
    figures.tree_pss_mb = tree_pss_mb(program.pid());
    return figures;
}

struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

Spread spread_of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

Spread spread_of(const std::vector<RunFigures>& runs, double RunFigures::*figure)
{
    std::vector<double> values;
    for (const RunFigures& run : runs)
        values.push_back(run.*figure);
    return spread_of(std::move(values));
}

void print_spread(const char* label, const Spread& spread, const char* unit)
{
    std::printf("%-34s median %7.0f %s  (%.0f–%.0f)\n", label, spread.median, unit, spread.lowest, spread.highest);
}

void print_figures(const char* name, const Options& options, const std::vector<RunFigures>& runs)
{
    const QByteArray watched = QByteArray::number(options.watch_seconds) + " s";
    std::printf("\n%s, %d runs:\n", name, int(runs.size()));
    print_spread("first answer", spread_of(runs, &RunFigures::first_answer_ms), "ms");
    print_spread("GUI thread CPU until then", spread_of(runs, &RunFigures::first_answer_cpu_ms), "ms");
    print_spread(("longest freeze in the " + watched + " after").constData(),
                 spread_of(runs, &RunFigures::longest_freeze_ms), "ms");
    print_spread("resident memory at the end", spread_of(runs, &RunFigures::resident_mb), "MB");
    print_spread("PSS of the process tree then", spread_of(runs, &RunFigures::tree_pss_mb), "MB");
}

// Each run's figure of the studio over the peer's run after it: below 1, the studio did better.
void print_ratio(const char* label, const std::vector<RunFigures>& studio, const std::vector<RunFigures>& peer,
                 double RunFigures::*figure)
{
    std::vector<double> ratios;
    for (size_t run = 0; run < studio.size(); ++run)
        ratios.push_back(studio[run].*figure / std::max(peer[run].*figure, 1e-9));
    const Spread ratio = spread_of(std::move(ratios));
    std::printf("%-34s median %7.2f     (%.2f–%.2f)\n", label, ratio.median, ratio.lowest, ratio.highest);
}

void report_peer(const Options& options, const std::vector<RunFigures>& studio, const std::vector<RunFigures>& peer)
{
    const QByteArray name = QFileInfo(options.peer).fileName().toLocal8Bit();
    print_figures(name.constData(), options, peer);
    std::printf("\nthe studio over %s, run by run:\n", name.constData());
    print_ratio("first answer", studio, peer, &RunFigures::first_answer_ms);
    print_ratio("PSS of the process tree", studio, peer, &RunFigures::tree_pss_mb);
}

void report(const Options& options, const std::vector<RunFigures>& runs)
{
    const Spread start = spread_of(runs, &RunFigures::first_answer_ms);
    const Spread freeze = spread_of(runs, &RunFigures::longest_freeze_ms);
    const QByteArray watched = QByteArray::number(options.watch_seconds) + " s";
    print_figures("the studio", options, runs);

    const QString subject = options.project.isEmpty()
                                ? QStringLiteral("the default project")
                                : QFileInfo(options.project).fileName() + QStringLiteral(" from the command line");
    const QString median_of = QStringLiteral(", median of %1 runs").arg(runs.size());
    // The start is one wait as the writer sees it: its whole time stands as the row's longest turn.
    report_interaction(
        qPrintable(QStringLiteral("start-up to an answering window (Xvfb), %1%2").arg(subject, median_of)),
        {start.median, start.median}, START_GOAL_MS);
    report_interaction(qPrintable(QStringLiteral("the %1 after start-up (Xvfb), %2: longest freeze%3")
                                      .arg(QString::fromLatin1(watched), subject, median_of)),
                       {freeze.median, options.watch_seconds * 1000.0});
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const Options options = parse_options(app);
        std::unique_ptr<Xvfb> own_server;
        QString display = options.display;
        // One connection for all runs: an X server whose last client leaves resets itself, and
        // refuses clients meanwhile.
        std::unique_ptr<XPingProbe> probe = display.isEmpty() ? nullptr : XPingProbe::connect(display);
        if (!probe) {
            own_server = std::make_unique<Xvfb>(display);
            display = own_server->display();
            probe = XPingProbe::connect(display);
            if (!probe)
                throw std::runtime_error("the Xvfb on " + display.toStdString() + " takes no clients");
        }
        std::printf("display %s, %s\n", qPrintable(display),
                    qPrintable(options.project.isEmpty() ? QStringLiteral("the default project") : options.project));
        std::vector<RunFigures> runs;
        std::vector<RunFigures> peer_runs;
        const auto print_run = [](const char* name, int run, const RunFigures& figures) {
            std::printf("%s run %d: first answer %6.0f ms (GUI thread CPU %4.0f ms), longest freeze %5.0f ms (from "
                        "%.2f s), resident memory %4.0f MB, PSS of the process tree %4.0f MB\n",
                        name, run, figures.first_answer_ms, figures.first_answer_cpu_ms, figures.longest_freeze_ms,
                        figures.longest_freeze_start_ms / 1000, figures.resident_mb, figures.tree_pss_mb);
            std::fflush(stdout);
        };
        for (int run = 1; run <= options.runs; ++run) {
            {
                const FreshProgramFolder folder(options.program);
                StartedProgram studio(folder.program(),
                                      options.project.isEmpty() ? QStringList{} : QStringList{options.project},
                                      folder.home(), display, options.show_output);
                runs.push_back(run_once(studio, options, *probe));
            }
            print_run("studio", run, runs.back());
            if (options.peer.isEmpty())
                continue;
            // The peer in turn, on the same display and as fresh: no settings of an earlier run.
            const QTemporaryDir home;
            StartedProgram peer(options.peer, {}, home.path(), display, options.show_output);
            peer_runs.push_back(run_once(peer, options, *probe));
            print_run("peer", run, peer_runs.back());
        }
        report(options, runs);
        if (!peer_runs.empty())
            report_peer(options, runs, peer_runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup_x11: %s\n", e.what());
        return 1;
    }
    return 0;
}
