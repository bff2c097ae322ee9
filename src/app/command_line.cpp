#include "app/command_line.h"

#include <QFileInfo>

std::optional<QString> splash_mode_image(const QStringList& arguments)
{
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--splash-mode"))
        return arguments[2];
    return std::nullopt;
}

std::optional<QString> startup_project_path(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo file(arguments[i]);
        if (arguments[i].endsWith(QLatin1String(".tvl"), Qt::CaseInsensitive) && file.isFile())
            return file.absoluteFilePath();
    }
    return std::nullopt;
}
