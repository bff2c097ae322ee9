// Named timelines of strips. A strip is a row that shows the project's cards matching its tag
// filter; timelines own no cards.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>

struct Strip {
    QString name;
    int theme = 0;  // index into the timeline colour themes
    QString tags;   // the strip's tag filter text
    bool collapsed = false;

    Strip(QString name, int theme, QString tags = {}) : name(std::move(name)), theme(theme), tags(std::move(tags)) {}

    ordered_json to_dict() const;
    static Strip from_dict(const ordered_json& d);
};

struct Timeline {
    QString name;
    QList<Strip> strips;
    int max_scene = 0;

    explicit Timeline(QString name) : name(std::move(name)) {}

    ordered_json to_dict() const;
    static Timeline from_dict(const ordered_json& d);
};
