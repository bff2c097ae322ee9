// Style files written straight into the user's styles folder, and read back as bytes, for the
// tests of the Styles Editor and its asset packs.
#pragma once

#include "model/style_files.h"

#include <QDir>
#include <QFile>

// Writes `text` as "<name>.json" in the user's styles folder; returns the file's path.
inline QString write_user_style(const QString& name, const QByteArray& text)
{
    const QString path = QDir(_styles_dir()).filePath(name + ".json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
