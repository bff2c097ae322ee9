// One row of the Finder's results: what matched, where it lives, which of its fields matched and
// a snippet. A row names what it leads to by id or name, never by pointer, so a row outlives
// any change to the project harmlessly: what is gone by the time it is opened is simply not found.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// The filters, in the order the results are grouped by.
inline const QString CATEGORY_WRITER = QStringLiteral("writer");
inline const QString CATEGORY_PLANNER_TIMELINE = QStringLiteral("planner_timeline");
inline const QString CATEGORY_ATLAS = QStringLiteral("atlas");
inline const QString CATEGORY_SOURCES = QStringLiteral("sources");

// What a row leads to. `id` is the object's id for the story tree, cards and work boxes, the
// timeline's name, the atlas tag or the Sources folder; `detail` the strip's place in its
// timeline or the source item's id. Both empty for an atlas category.
struct FinderTarget {
    QString id;
    QString detail;
    bool operator==(const FinderTarget&) const = default;
};

struct FinderResult {
    QString kind;  // "writer_scene", "planner_card", "timeline_strip", "source_item", ...
    QString category;
    FinderTarget target;
    QString title;
    QString breadcrumb;   // " › " between the levels above, empty at the top
    QString match_label;  // "Scene name", or after merging "Scene name, Summary"
    QString snippet;      // plain text around the match; empty when a name matched
    QString term;         // the query, trimmed
    std::optional<QString> subtype;  // a source item's type

    // The labels of a merged row, one by one.
    QStringList match_labels() const;
};

Q_DECLARE_METATYPE(FinderResult)

// Results of one category with one row per thing: rows of the same kind and target become one, in
// the order of their first row, with their distinct labels joined by ", " and the longest snippet.
QList<FinderResult> _merge_finder_results(const QList<FinderResult>& results);

// The row as the list draws it: breadcrumb, bold title and match label, then the snippet with
// the matches marked.
QString _render_result_html(const FinderResult& result);
