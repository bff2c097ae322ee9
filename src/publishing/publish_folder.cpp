/*
 * Derives the starting folder from the project's path text, without checking that the folder
 * exists.
 */
#include "publishing/publish_folder.h"

#include "model/project.h"
#include "platform/dialog_folders.h"

#include <QFileInfo>

QString default_publish_folder(const Project& project)
{
    if (project.file_path)
        return QFileInfo(*project.file_path).absolutePath();
    return documents_folder();
}
