// Start-up milestones on standard error and the one log line format of the program.
#pragma once

#include <QLoggingCategory>
#include <QString>

// "[STARTUP]  1.234s  label": seconds since the program started, to the millisecond.
void _startup_stamp(const QString& label);

// The program's log line: "2026-01-31 12:00:00,123 [INFO] MainThread app: message".
QString format_log_line(QtMsgType type, const QString& logger, const QString& message);

// Routes every message through the program's format to standard error (and, with crash
// logging on, to the rotating log file). Installed once by the entry point only.
void install_log_handler();

// A message at the CRITICAL level, above Qt's critical (which the program calls ERROR).
void log_critical(const QLoggingCategory& category, const QString& message);
