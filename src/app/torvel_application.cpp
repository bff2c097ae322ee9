/*
 * Wraps Qt's event delivery in a catch-all, and installs an application-wide event filter that the
 * application owns.
 */
#include "app/torvel_application.h"

#include "app/crash_logging.h"
#include "widgets/wheel_focus_guard.h"

#include <exception>

TorvelApplication::TorvelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installEventFilter(new WheelFocusGuard(this));
}

bool TorvelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report_unhandled_exception(QString::fromUtf8(e.what()));
    } catch (...) {
        report_unhandled_exception(QStringLiteral("an exception that is not a std::exception"));
    }
    // Reached only after an exception; false tells Qt that the event was not handled.
    return false;
}

#include "moc_torvel_application.cpp"
