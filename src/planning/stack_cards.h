// Add Stack: a new work box with one card per typed line, each line optionally numbered and
// framed by a bold prefix and an italic suffix.
#pragma once

#include <QStringList>

#include <optional>

struct StackRequest {
    QString box_name;
    QString lines;  // one card per line
    QString prefix;
    QString suffix;
    bool numbering = false;
    QStringList tags;
    std::optional<int> icon;
    int theme = 0;
};

// The tags typed in a tags field: split at ",", trimmed, empty ones dropped.
QStringList tags_from_text(const QString& text);

// The card text of typed line `number` (counted from 1 over all lines, blank ones too). The line,
// the prefix and the suffix are typed text, not markup: they are escaped so "<" and "&" stay.
QString stack_card_text(const QString& line, int number, const StackRequest& request);
