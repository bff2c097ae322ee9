// The Jotter's outline text: one item per line, the number of leading tabs choosing its level
// from book (none) down to card (four), read into a forest of nodes or the first error found.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The width of one column, one tab stop, in pixels.
inline constexpr int JOTTER_TAB_PX = 45;
// The level of each column; a line's column is its number of leading tabs.
inline const QStringList JOTTER_LEVELS{QStringLiteral("Book"), QStringLiteral("Act"), QStringLiteral("Chapter"),
                                       QStringLiteral("Scene"), QStringLiteral("Card")};
// The level an item of each level is added under.
inline const QHash<QString, QString> JOTTER_PARENT_TYPE{
    {QStringLiteral("Book"), QStringLiteral("Project")}, {QStringLiteral("Act"), QStringLiteral("Book")},
    {QStringLiteral("Chapter"), QStringLiteral("Act")},  {QStringLiteral("Scene"), QStringLiteral("Chapter")},
    {QStringLiteral("Card"), QStringLiteral("Scene")},
};

struct JotterNode {
    QString type;  // one of JOTTER_LEVELS
    QString name;  // the line's text after the tabs, trimmed
    int col = 0;
    QList<JotterNode> children;  // in line order
    int line_no = 0;             // counted from 1
};

struct JotterParse {
    QList<JotterNode> roots;
    QString error;  // empty when the whole text was read
};

// A line's column: its number of leading tabs.
int jotter_column(const QString& line);

// Reads the text into its forest of items. `labels` are the user's words for the five levels in
// column order; the messages name levels by them.
JotterParse parse_jotter_outline(const QString& text, const QStringList& labels);
