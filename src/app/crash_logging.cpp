/*
 * Keeps a fault log that signal handlers write into and an app.log that grows line by line, both
 * in the folder crash_log_dir() gives. The handlers reach the fault log through fault_log_fd
 * alone, so open_fault_log() sets it before installing them. Exceptions take another path:
 * report_unhandled_exception() logs each one, then may queue a dialog on the event loop.
 */
#include "app/crash_logging.h"

#include "app/startup_log.h"
#include "model/asset_folders.h"
#include "platform/clock.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

#if defined(Q_OS_LINUX)
#include <execinfo.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcCrash, "app.crash")

namespace {

constexpr qint64 LOG_FILE_MAX_BYTES = 5'000'000;
constexpr int LOG_FILE_BACKUPS = 5;
constexpr int FAULT_LOG_MAX_AGE_DAYS = 30;
constexpr qint64 DIALOG_COOLDOWN_MS = 3000;

// Stays -1 until the fault log is open, and the handlers write nothing while it is.
int fault_log_fd = -1;

#if defined(Q_OS_LINUX)
// Async-signal-safe: writes the backtrace of the crashing thread with write(2) only.
void write_crash_backtrace(int signal_number)
{
    if (fault_log_fd >= 0) {
        char header[64];
        const int length = std::snprintf(header, sizeof header, "Fatal signal %d; backtrace:\n", signal_number);
        if (length > 0) [[maybe_unused]]
            auto ignored = ::write(fault_log_fd, header, size_t(length));
        void* frames[128];
        backtrace_symbols_fd(frames, backtrace(frames, 128), fault_log_fd);
    }
    // With the default action restored first, the raised signal ends the process as that signal
    // normally would; otherwise it would come back to this handler.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Unlike the crash handler this one returns, so the program runs on after the dump.
void dump_backtrace_on_request(int)
{
    if (fault_log_fd < 0)
        return;
    void* frames[128];
    backtrace_symbols_fd(frames, backtrace(frames, 128), fault_log_fd);
}
#endif

void delete_old_fault_logs(const QDir& folder)
{
    const QDateTime limit = QDateTime::currentDateTime().addDays(-FAULT_LOG_MAX_AGE_DAYS);
    // The pattern has to match the names open_fault_log() builds, or old logs pile up.
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("fault_*")}, QDir::Files))
        if (file.lastModified() < limit)
            QFile::remove(file.absoluteFilePath());
}

void rotate(const QString& path)
{
    // QFile::rename() does not overwrite, so the oldest backup goes first and the rest move from
    // the highest number down: .4 becomes .5, then .3 becomes .4, until the live file becomes .1.
    QFile::remove(path + '.' + QString::number(LOG_FILE_BACKUPS));
    for (int n = LOG_FILE_BACKUPS - 1; n >= 1; --n)
        QFile::rename(path + '.' + QString::number(n), path + '.' + QString::number(n + 1));
    QFile::rename(path, path + ".1");
}

}  // namespace

QString crash_log_dir()
{
    if (!CRASH_LOGGING_ENABLED)
        return {};
    // The static makes the folder once per run; later calls return the same path without touching
    // the disk.
    static const QString folder = [] {
        const QString path = _log_dir();
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

void open_fault_log()
{
    if (!CRASH_LOGGING_ENABLED)
        return;
    const QDir folder(crash_log_dir());
    delete_old_fault_logs(folder);
    const QString name = QStringLiteral("fault_%1_%2.log")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
                             .arg(QCoreApplication::applicationPid());
    // Static, so the file stays open after this function returns: the handlers go on using its
    // descriptor until the process ends.
    static QFile fault_log(folder.filePath(name));
    if (!fault_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    fault_log.write(QStringLiteral("Fault log opened %1, pid %2, Qt %3\n")
                        .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                        .arg(QCoreApplication::applicationPid())
                        .arg(QString::fromLatin1(qVersion()))
                        .toUtf8());
    fault_log_fd = fault_log.handle();
#if defined(Q_OS_LINUX)
    for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal_number, write_crash_backtrace);
    std::signal(SIGUSR1, dump_backtrace_on_request);
#endif
}

void append_to_log_file(const QString& line)
{
    const QString folder = crash_log_dir();
    if (folder.isEmpty())
        return;
    // One lock covers the size check, the rotation and the write, so two threads cannot both
    // rotate or write to a file being renamed.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString path = QDir(folder).filePath(QStringLiteral("app.log"));
    QFile file(path);
    // Checked before the line is added, so a file can end up past the limit by one line. A missing
    // file has size 0 and is created by the open below.
    if (file.size() >= LOG_FILE_MAX_BYTES)
        rotate(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + '\n').toUtf8());
}

void report_unhandled_exception(const QString& what)
{
    static bool active = false;
    static std::optional<qint64> last_dialog_ms;  // on the clock's monotonic count
    // A report that arrives while another is being handled is logged without a dialog.
    if (active) {
        log_critical(lcCrash(), "RE-ENTRANT UNHANDLED EXCEPTION (suppressed dialog)\n" + what);
        return;
    }
    active = true;
    log_critical(lcCrash(), "UNHANDLED EXCEPTION (main thread)\n" + what);
    const bool on_gui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
    // Widgets may be used on the GUI thread only, so elsewhere the log entry is the whole report.
    if (!CRASH_LOGGING_ENABLED || !on_gui_thread) {
        active = false;
        return;
    }
    // Counted from when the last dialog was queued: after one at 10,000 ms, a report at 12,999 is
    // suppressed and one at 13,000 is shown. Suppressed reports do not extend the wait.
    if (last_dialog_ms && current_clock().monotonic_ms() - *last_dialog_ms < DIALOG_COOLDOWN_MS) {
        qCDebug(lcCrash) << "Excepthook dialog suppressed (cooldown)";
        active = false;
        return;
    }
    last_dialog_ms = current_clock().monotonic_ms();
    // The text is captured by value because this function has returned by the time the dialog
    // opens.
    QTimer::singleShot(0, [what] {
        const QString folder = crash_log_dir();
        const QString text =
            QObject::tr("Something went wrong, but the app is still running.") + "\n\n"
            + (folder.isEmpty()
                   ? QObject::tr("If this keeps happening, please copy the details below and send them to "
                                 "support.")
                   : QObject::tr("If this keeps happening, please send us your crash log from:") + '\n' + folder);
        const std::unique_ptr<QMessageBox> box =
            plain_message_box(QMessageBox::Warning, QObject::tr("Unexpected error"), text, QMessageBox::Ok);
        box->setDetailedText(what);
        box->exec();
    });
    active = false;
}
