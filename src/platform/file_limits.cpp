#include "platform/file_limits.h"

#include "platform/json_text.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

namespace {

constexpr qint64 FILE_READ_CHUNK_BYTES = 1 << 20;

}  // namespace

namespace {

// `bytes` in the largest unit it reaches, with `more_decimals` decimals past the usual.
QString size_in_words_with(qint64 bytes, int more_decimals)
{
    // Decimal units, as file managers on Linux and macOS show them.
    static constexpr const char* UNITS[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    double value = double(bytes);
    int unit = -1;
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    const int decimals = (value < 10 ? 1 : 0) + more_decimals;
    return QStringLiteral("%1 %2").arg(QLocale::c().toString(value, 'f', decimals), QLatin1String(UNITS[unit]));
}

}  // namespace

QString size_in_words(qint64 bytes) { return size_in_words_with(bytes, 0); }

void throw_too_large(const QString& what, qint64 size, qint64 limit)
{
    if (size < 0)
        throw TooLargeError(
            QStringLiteral("%1 is larger than the %2 it may take").arg(what, size_in_words(limit)).toStdString());
    // Rounded alike, a size just past the limit would read as the limit itself: both take the
    // fewest decimals that tell them apart, and bytes when even three more do not.
    constexpr int MOST_MORE_DECIMALS = 3;
    QString size_words, limit_words;
    for (int more = 0; more <= MOST_MORE_DECIMALS && size_words == limit_words; ++more) {
        size_words = size_in_words_with(size, more);
        limit_words = size_in_words_with(limit, more);
    }
    if (size_words == limit_words) {
        size_words = QStringLiteral("%1 bytes").arg(size);
        limit_words = QStringLiteral("%1 bytes").arg(limit);
    }
    throw TooLargeError(
        QStringLiteral("%1 is %2, more than the %3 it may take").arg(what, size_words, limit_words).toStdString());
}

QByteArray read_file_capped(const QString& path, qint64 max_bytes, const QString& what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    // The size a regular file claims only decides the first allocation, and only when allowed.
    if (!file.isSequential() && file.size() > max_bytes)
        throw_too_large(what, file.size(), max_bytes);
    QByteArray bytes;
    if (!file.isSequential())
        bytes.reserve(qsizetype(file.size()));
    while (true) {
        const qint64 room = max_bytes + 1 - bytes.size();
        const QByteArray chunk = file.read(std::min(FILE_READ_CHUNK_BYTES, room));
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(
                QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
        if (chunk.isEmpty())
            return bytes;
        bytes += chunk;
        if (bytes.size() > max_bytes)
            throw_too_large(what, -1, max_bytes);  // how much more there was is not worth reading
    }
}

ordered_json read_json_file(const QString& path, qint64 max_bytes, const QString& what)
{
    const QByteArray bytes = read_file_capped(path, max_bytes, what);
    return loads(std::string_view(bytes.constData(), size_t(bytes.size())));
}
