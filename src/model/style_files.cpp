#include "model/style_files.h"

#include "model/asset_folders.h"
#include "platform/safe_paths.h"

#include <QDir>
#include <QFileInfo>

QString style_path(const QString& name)
{
    const QString file_name = name + QStringLiteral(".json");
    const QString user = QDir(user_subdir(STYLES_FOLDER, false)).filePath(file_name);
    if (QFileInfo::exists(user))
        return user;
    const QString shipped = QDir(merged_dirs(STYLES_FOLDER).first()).filePath(file_name);
    return QFileInfo::exists(shipped) ? shipped : user;
}

bool is_safe_style_name(const QString& name)
{
    return is_plain_name(name) && !name.contains(QLatin1String("..")) && !name.contains(QDir::separator());
}
