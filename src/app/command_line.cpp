/*
 * Reads the splash request by argument position, and the project or folder to open by what exists
 * on disk.
 */
#include "app/command_line.h"

#include <QFileInfo>

std::optional<QString> splash_mode_image(const QStringList& arguments)
{
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--splash-mode"))
        return arguments[2];
    return std::nullopt;
}

StartupRequest startup_request(const QStringList& arguments)
{
    StartupRequest request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo named(arguments[i]);
        // The first match of each kind wins: with all three existing, "a.tvl b.tvl docs" gives
        // a.tvl and docs.
        if (!request.project_path && named.isFile()
            && arguments[i].endsWith(QLatin1String(".tvl"), Qt::CaseInsensitive))
            request.project_path = named.absoluteFilePath();
        else if (!request.folder && named.isDir())
            request.folder = named.absoluteFilePath();
    }
    return request;
}
