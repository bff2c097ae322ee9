#include "app/torvel_application.h"

#include "app/crash_logging.h"

#include <exception>

TorvelApplication::TorvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TorvelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report_unhandled_exception(QString::fromUtf8(e.what()));
    } catch (...) {
        report_unhandled_exception(QStringLiteral("an exception that is not a std::exception"));
    }
    return false;
}

#include "moc_torvel_application.cpp"
