// Files the tests make on disk. A fixture that did not reach the disk would make every later
// check meaningless, so a failed write stops the test program.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes `bytes` to `path` whole, replacing what is there.
inline void write_fixture_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
