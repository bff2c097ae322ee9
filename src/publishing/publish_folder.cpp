#include "publishing/publish_folder.h"

#include "model/project.h"

#include <QFileInfo>
#include <QStandardPaths>

QString default_publish_folder(const Project& project)
{
    if (project.file_path)
        return QFileInfo(*project.file_path).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
