// Optional steps (a refresh, a restore, a preference) are guarded one by one: a failure is
// logged with the step's own text and the surrounding work goes on.
#pragma once

#include <QLoggingCategory>

#include <exception>

// Runs `step`; returns false, after logging `failure` and the error as a warning, when it throws.
template <typename Step>
bool guarded(const QLoggingCategory& category, const char* failure, Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        qCWarning(category).noquote() << failure << e.what();
    } catch (...) {
        qCWarning(category).noquote() << failure << "(an unknown error)";
    }
    return false;
}
