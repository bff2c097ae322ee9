// Entry point of the studio.
#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "platform/torvel_core.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>

namespace {

// The integrity seal and the certificate need their keys before any project exists.
bool configure_core(const AppSettings& settings)
{
    try {
        torvel_core::configure(torvel_core::keys_from_base64(settings.string("integrity_seal_key"),
                                                             settings.string("certificate_public_key")));
        return true;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Torvel — Installation incomplete"),
                              QStringLiteral("The program's keys could not be read: %1").arg(e.what()));
        return false;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvel"));
    if (!qEnvironmentVariableIsEmpty("TORVEL_DEBUG_PATHS")) {
        for (const QString& line : asset_folders().path_diagnostics())
            std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
    AppSettings settings = AppSettings::for_data_folder();
    settings.load();
    if (!configure_core(settings))
        return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Torvel - (New Project - Unsaved)"));
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
