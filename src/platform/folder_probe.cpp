/*
 * Tests a folder by a full round trip of a small file, stopping at the first step that fails.
 */
#include "platform/folder_probe.h"

#include "platform/file_faults.h"

#include <QDir>
#include <QFile>

bool folder_accepts_files(const QString& folder, const QString& probe_name)
{
    const QString probe = QDir(folder).filePath(probe_name);
    QFile file(probe);
    // The flush hands the buffered bytes to the system, so a write refused there counts as a
    // failure too.
    const bool written = open_file(file, QIODevice::WriteOnly) && file.write("test") == 4 && file.flush();
    file.close();
    const bool read_back = written && open_file(file, QIODevice::ReadOnly) && file.readAll() == "test";
    file.close();
    return read_back && QFile::remove(probe);
}
