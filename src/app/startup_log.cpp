/*
 * Formats the program's log lines and start-up stamps and writes them to standard error. Once
 * install_log_handler has run, Qt's messages pass through handle_message, which picks a logger
 * name, adds a source location where wanted and hands the finished line to write_line.
 * log_critical shares that formatting and writing but does not go through Qt's message system.
 * Start-up stamps go to standard error alone, measured from a clock read while the program loads.
 */
#include "app/startup_log.h"

#include "app/crash_logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <chrono>
#include <cstdio>

namespace {

// Taken when the program is loaded: stamps measure from the very start, and the loading thread
// is the GUI thread.
const auto STARTUP_CLOCK = std::chrono::steady_clock::now();
const Qt::HANDLE MAIN_THREAD = QThread::currentThreadId();

const char* level_name(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARNING";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "CRITICAL";
    }
    return "INFO";
}

QString thread_name()
{
    if (QThread::currentThreadId() == MAIN_THREAD)
        return QStringLiteral("MainThread");
    const QString name = QThread::currentThread()->objectName();
    return name.isEmpty() ? QStringLiteral("Thread-%1").arg(quintptr(QThread::currentThreadId())) : name;
}

// Qt's own categories ("qt.*" and uncategorised messages from inside Qt) log as "Qt" when
// crash logging gathers them, with the source location Qt names.
QString logger_name(const QMessageLogContext& context)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    const bool from_qt = category == QLatin1String("default") || category.startsWith(QLatin1String("qt."));
    if (CRASH_LOGGING_ENABLED && from_qt)
        return QStringLiteral("Qt");
    return category == QLatin1String("default") ? QStringLiteral("root") : category;
}

void write_line(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    append_to_log_file(line);
}

void handle_message(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QString text = message;
    if (CRASH_LOGGING_ENABLED && logger_name(context) == QLatin1String("Qt") && context.file)
        text += QStringLiteral(" (%1:%2)").arg(QString::fromLatin1(context.file)).arg(context.line);
    write_line(format_log_line(type, logger_name(context), text));
}

}  // namespace

void _startup_stamp(const QString& label)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - STARTUP_CLOCK).count();
    std::fprintf(stderr, "[STARTUP] %6.3fs  %s\n", seconds, qPrintable(label));
    std::fflush(stderr);
}

QString format_log_line(QtMsgType type, const QString& logger, const QString& message)
{
    // The five values go in through one arg call, so a "%1" inside a message stays as text and is
    // not taken for a placeholder.
    return QStringLiteral("%1 [%2] %3 %4: %5")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")),
             QString::fromLatin1(level_name(type)), thread_name(), logger, message);
}

void install_log_handler()
{
    qInstallMessageHandler(handle_message);
    // Later rules win over earlier ones: debug output is switched on for every category, then off
    // again for those under "qt.".
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
}

void log_critical(const QLoggingCategory& category, const QString& message)
{
    // The fatal type serves here to print CRITICAL. Writing the line directly keeps it out of Qt's
    // own handling of fatal messages, which would end the program.
    write_line(format_log_line(QtFatalMsg, QString::fromLatin1(category.categoryName()), message));
}
