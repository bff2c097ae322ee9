// Report: a named record with free settings, kept in the project and written back as read.
#pragma once

#include "platform/json.h"

#include <QString>

struct Report {
    QString name;
    ordered_json settings = ordered_json::object();

    explicit Report(QString name, ordered_json settings = ordered_json::object())
        : name(std::move(name)), settings(std::move(settings))
    {
    }

    ordered_json to_dict() const;
    static Report from_dict(const ordered_json& d);
};
