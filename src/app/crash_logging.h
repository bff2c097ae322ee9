// Crash logging, a build switch that is off in shipped builds: a fault log per run with a
// backtrace on a crash, a rotating "app.log", Qt's own messages in the log, and an error
// dialog for exceptions that reach the top of the GUI thread.
#pragma once

#include <QString>

#ifndef TORVEL_CRASH_LOGGING
#define TORVEL_CRASH_LOGGING 0
#endif

inline constexpr bool CRASH_LOGGING_ENABLED = TORVEL_CRASH_LOGGING;

// The folder of the fault and log files, created on first use; empty when crash logging is off.
QString crash_log_dir();

// Opens this run's fault log (and drops those older than 30 days) and routes crash backtraces
// into it. Any failure leaves crash logging without a fault log.
void open_fault_log();

// Appends one line to "app.log", rotating it at 5,000,000 bytes with 5 backups.
void append_to_log_file(const QString& line);

// The "Unexpected error" dialog for an exception that reached the top of the GUI thread; at most
// one every 3 seconds, shown from the event loop rather than from inside the failing call.
void report_unhandled_exception(const QString& what);
