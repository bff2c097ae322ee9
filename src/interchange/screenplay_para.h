// The typed-paragraph model of screenplay exchange: one paragraph per element line, as Final Draft
// keeps it, with the page estimate and the cast list read from it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One span of text inside a paragraph.
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Para {
    QString type;  // an element name (see element_name), or another program's paragraph type
    QList<Run> runs;
    std::optional<QString> number;   // scene number
    std::optional<QString> summary;  // scene summary

    QString text() const;
};

inline constexpr int LINES_PER_PAGE = 56;
inline constexpr int TRAILING_LINES_PER_SCENE = 3;

// The lines a paragraph fills at its type's wrap width, and the blank lines its type keeps above
// it unless it opens the scene.
int lines_for_para(const Para& para, bool first);
// Pages of one scene (0 for no paragraphs): its lines plus the trailing lines, over a page.
double estimate_pages(const QList<Para>& paras);

// The character cue names, without parenthesised extensions, upper-cased, once each in order of
// first appearance.
QStringList collect_characters(const QList<Para>& paras);
