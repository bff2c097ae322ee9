// Files the tests make on disk. A fixture that did not reach the disk would make every later
// check meaningless, so a failed write stops the test program.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// Writes `bytes` to `path` whole, replacing what is there.
inline void write_fixture_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// What `path` holds, or nothing when it cannot be read.
inline QByteArray read_fixture_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets `path`'s modification time to `time`, so that a rewrite shows in it however soon it comes:
// the file system's clock need not tick between two quick writes.
inline void set_fixture_file_time(const QString& path, const QDateTime& time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

// How many bytes the process has read so far, through every read call of every thread: a reader
// that refuses a file by its size shows no read of it, however busy the machine is.
inline qint64 bytes_read_by_process()
{
    const QByteArray io = read_fixture_file(QStringLiteral("/proc/self/io"));
    const qsizetype start = io.indexOf("rchar:");
    if (start < 0)
        qFatal("cannot read the bytes read from /proc/self/io");
    const qsizetype end = io.indexOf('\n', start);
    return io.mid(start + 6, end - start - 6).trimmed().toLongLong();
}
