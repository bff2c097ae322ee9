// File opens the program's error paths depend on go through here, so a test can make them fail on
// demand: a refused read or a read-only folder is reached on any machine, even where permissions
// cannot refuse (a process running as root reads and writes anything).
#pragma once

#include <QIODevice>
#include <QString>

class QFileDevice;

// Opens `file` in `mode`, unless a fault covers its path: then the file stays closed and the open
// reports failure as a refused one would.
bool open_file(QFileDevice& file, QIODevice::OpenMode mode);

// A fault on one path: while it lives, every open_file() of that file, or of any file under that
// folder, fails. Faults are process-wide, may overlap, and are safe to consult from any thread.
class FileFault {
public:
    ~FileFault();
    FileFault(FileFault&& other) noexcept;
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;
    FileFault& operator=(FileFault&&) = delete;

private:
    friend FileFault fail_opens_under(const QString& path);
    explicit FileFault(const QString& path);

    QString path_;  // empty once moved from
};

// Makes opens at or under `path` fail until the returned fault goes.
[[nodiscard]] FileFault fail_opens_under(const QString& path);
