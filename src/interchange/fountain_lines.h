// The Fountain screenplay syntax read line by line into screenplay elements; shared by the
// Fountain import and the screenplay editor's paste.
#pragma once

#include "interchange/screenplay_elements.h"

#include <QList>
#include <QString>
#include <QStringList>

struct FountainElement {
    ElementType etype = ElementType::ACTION;
    QString text;  // an action keeps its line breaks

    bool operator==(const FountainElement&) const = default;
};

// `raw_lines` hold no line breaks. A title page of "Key: value" lines up to the first blank
// line is skipped unless `skip_title_page` is false, when it reads as action.
QList<FountainElement> parse_fountain_lines(const QStringList& raw_lines, bool skip_title_page = true);
