// WorkBox: a named box of cards in the planner's work area; list order is the work-area order.
#pragma once

#include "model/card.h"

#include <QList>

struct WorkBox {
    QString name;
    QString id = new_uuid();
    QList<std::shared_ptr<Card>> cards;
    bool stack_with_previous = false;  // drawn under the previous box in the same column

    explicit WorkBox(QString name) : name(std::move(name)) {}

    ordered_json to_dict() const;
    static std::shared_ptr<WorkBox> from_dict(const ordered_json& d);
};
