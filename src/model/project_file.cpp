#include "model/project_file.h"

#include "model/project_container.h"

#include <QFileInfo>
#include <QSaveFile>

void write_project_file(const QString& path, const ordered_json& record)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SaveError(
            QStringLiteral("Cannot open file for writing: %1\n%2").arg(path, file.errorString()).toStdString());
    try {
        const std::optional<QString> previous = QFileInfo(path).isFile() ? std::optional<QString>(path) : std::nullopt;
        write_archive(record, previous, file);
    } catch (const std::exception& e) {
        file.cancelWriting();
        throw SaveError(std::string("Error writing file:\n") + e.what());
    }
    if (!file.commit())
        throw SaveError(QStringLiteral("Failed to commit save: %1").arg(file.errorString()).toStdString());
}
