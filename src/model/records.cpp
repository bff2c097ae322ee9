/*
 * Record readers share these helpers: a missing required key ends the read with an exception,
 * while an empty id is replaced, so reading such a record twice gives two ids.
 */
#include "model/records.h"

#include "model/model_log.h"

#include <QUuid>

Q_LOGGING_CATEGORY(lcModel, "model")

QString new_uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

void require_key(const ordered_json& d, std::string_view key, std::string_view record)
{
    if (!json_find(d, key))
        throw ModelReadError(std::string(record) + " record lacks the required key '" + std::string(key) + "'");
}

QString read_id(const ordered_json& d)
{
    const QString id = json_string(d, "id");
    return id.isEmpty() ? new_uuid() : id;
}
