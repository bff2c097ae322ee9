// What the file-reader fuzz targets share: the fuzzer's bytes put where a reader finds them as a
// file.
#pragma once

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// Writes the input to `path`, replacing what is there; false when it cannot (the run then skips
// the input rather than reading a stale file).
inline bool write_fuzz_input(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}
