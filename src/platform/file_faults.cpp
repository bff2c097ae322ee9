/*
 * Keeps a process-wide list of paths whose opening must fail: a FileFault adds its path when built
 * and removes it when destroyed, and open_file() consults the list before it touches the file. All
 * of them take the same mutex.
 */
#include "platform/file_faults.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

struct Faults {
    QMutex mutex;
    QStringList paths;  // absolute and clean; one entry per living fault
};

Faults& faults()
{
    static Faults registry;
    return registry;
}

QString absolute_clean(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool covered(const QString& fault, const QString& path)
{
    // A fault on "/a/b" covers "/a/b/c" but not "/a/bc", because a slash must follow. The index is
    // in range: a path that starts with the fault and differs from it is longer.
    return path == fault || (path.startsWith(fault) && (fault.endsWith(u'/') || path.at(fault.size()) == u'/'));
}

bool fault_covers(const QString& path)
{
    Faults& registry = faults();
    const QMutexLocker lock(&registry.mutex);
    if (registry.paths.isEmpty())
        return false;
    const QString target = absolute_clean(path);
    return std::any_of(registry.paths.cbegin(), registry.paths.cend(),
                       [&target](const QString& fault) { return covered(fault, target); });
}

}  // namespace

bool open_file(QFileDevice& file, QIODevice::OpenMode mode)
{
    if (fault_covers(file.fileName()))
        return false;
    return file.open(mode);
}

FileFault::FileFault(const QString& path) : path_(absolute_clean(path))
{
    Faults& registry = faults();
    const QMutexLocker lock(&registry.mutex);
    registry.paths.append(path_);
}

// Emptying the source keeps its destructor from removing the entry that now belongs to this
// object.
FileFault::FileFault(FileFault&& other) noexcept : path_(std::exchange(other.path_, QString())) {}

FileFault::~FileFault()
{
    if (path_.isEmpty())
        return;
    Faults& registry = faults();
    const QMutexLocker lock(&registry.mutex);
    // Removes one entry only, so a second fault on the same path stays in force.
    registry.paths.removeOne(path_);
}

FileFault fail_opens_under(const QString& path) { return FileFault(path); }
