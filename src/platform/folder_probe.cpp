#include "platform/folder_probe.h"

#include <QDir>
#include <QFile>

bool folder_accepts_files(const QString& folder, const QString& probe_name)
{
    const QString probe = QDir(folder).filePath(probe_name);
    QFile file(probe);
    const bool written = file.open(QIODevice::WriteOnly) && file.write("test") == 4 && file.flush();
    file.close();
    const bool read_back = written && file.open(QIODevice::ReadOnly) && file.readAll() == "test";
    file.close();
    return read_back && QFile::remove(probe);
}
