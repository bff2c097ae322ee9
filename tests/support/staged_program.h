// The build's staged program folder (fonts, icons, settings, scripts) as the process's resource
// folder, so that tests find the shipped files.
#pragma once

#include "model/asset_folders.h"
#include "support/temp_program.h"

#include <QDir>

inline QString staged_program_dir()
{
    const QString program_dir = qEnvironmentVariable("TORVEL_PROGRAM_DIR");
    if (program_dir.isEmpty())
        qFatal("TORVEL_PROGRAM_DIR is not set");
    return program_dir;
}

// The staged program folder as the process's folders, with `home` as the user's home.
inline void use_staged_program_folder(const QString& home = QDir::homePath())
{
    install_asset_folders({QDir(staged_program_dir()).filePath(QStringLiteral("torvel")), false, home, std::nullopt});
}

// Copies the named files and folders of the staged program folder into the folder `program`, so
// that a throw-away program shows the shipped icons and pictures.
inline bool copy_staged_assets(const QString& program, const QStringList& names)
{
    const QDir staged(staged_program_dir());
    for (const QString& name : names)
        if (!copy_tree(staged.filePath(name), QDir(program).filePath(name)))
            return false;
    return true;
}
