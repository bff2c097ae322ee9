// A throw-away program folder for tests of the folder layout: a temporary folder standing in
// for where the studio is installed, made the process's folders while the object lives.
#pragma once

#include "model/app_settings.h"
#include "model/asset_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Copies a file, or a folder with everything in it; false when anything could not be copied.
inline bool copy_tree(const QString& from, const QString& to)
{
    if (QFileInfo(from).isFile())
        return QFile::copy(from, to);
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!copy_tree(entry.absoluteFilePath(), QDir(to).filePath(entry.fileName())))
            return false;
    return true;
}

class TempProgram {
public:
    enum class Layout {
        Flat,                     // Windows, Linux: the program folder holds resources and data
        MacBundle,                // resources inside the bundle, data in the user's Library
        MacBundleWithoutInserts,  // a broken bundle: no folder holds the sentinel
    };

    explicit TempProgram(Layout layout = Layout::Flat)
    {
        QDir root(root_.path());
        root.mkpath(QStringLiteral("home"));
        if (layout == Layout::Flat) {
            root.mkpath(QStringLiteral("program/inserts"));
            install_asset_folders({path("program/torvel"), false, path("home"), std::nullopt});
            return;
        }
        root.mkpath(QStringLiteral("Apps/Torvel.app/Contents/MacOS"));
        root.mkpath(QStringLiteral("Apps/Torvel.app/Contents/Resources"));
        if (layout == Layout::MacBundle)
            root.mkpath(QStringLiteral("Apps/Torvel.app/Contents/Resources/inserts"));
        install_asset_folders({path("Apps/Torvel.app/Contents/MacOS/torvel"), true, path("home"), std::nullopt});
    }

    ~TempProgram() { install_asset_folders({QString(), false, QString(), std::nullopt}); }
    TempProgram(const TempProgram&) = delete;
    TempProgram& operator=(const TempProgram&) = delete;

    QString path(const QString& relative) const { return QDir(root_.path()).filePath(relative); }

    // Writes a file (and its folders) below the temporary root; returns its path.
    QString write(const QString& relative, const QByteArray& content) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(target));
        return target;
    }

    // The settings a program with `json` as its settings file starts with.
    AppSettings settings_from(const QByteArray& json) const
    {
        write(QStringLiteral("program/app_settings.json"), json);
        AppSettings loaded = AppSettings::for_data_folder();
        loaded.load();
        return loaded;
    }

private:
    QTemporaryDir root_;
};
