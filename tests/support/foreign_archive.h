// ZIP archives as another program might make them (deflated, current time, any entry names),
// built with libzip directly so that the tests do not read back only what our own writer makes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <zip.h>

#include <utility>

using NamedBytes = QList<std::pair<QString, QByteArray>>;

inline QByteArray make_archive(const NamedBytes& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    zip_source_keep(source);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* data = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (zip_file_add(zip, name.toUtf8().constData(), data, 0) < 0)
            qFatal("cannot add %s", qPrintable(name));
    }
    if (zip_close(zip) != 0)
        qFatal("cannot close the archive");
    zip_stat_t stat;
    zip_source_stat(source, &stat);
    QByteArray archive(qsizetype(stat.size), '\0');
    zip_source_open(source);
    zip_source_read(source, archive.data(), stat.size);
    zip_source_close(source);
    zip_source_free(source);
    return archive;
}
