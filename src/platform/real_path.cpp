/*
 * Climbs parent by parent until one exists, resolves that one, and appends the missing names on
 * the way back.
 */
#include "platform/real_path.h"

#include <QDir>
#include <QFileInfo>

QString real_path(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = info.absolutePath();
    // The root is its own parent, so the climb ends here.
    if (parent == info.absoluteFilePath())
        return QDir::cleanPath(path);
    return QDir::cleanPath(real_path(parent) + '/' + info.fileName());
}
