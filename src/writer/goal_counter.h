// Counts for the writing goals in their base unit: words of a scene's current book version, or
// the non-blank lines of its current screenplay version as plain text. Each scene's count is
// kept with the text it was made from, so only scenes whose text changed are counted again.
#pragma once

#include <QHash>
#include <QString>

class Project;
struct Chapter;
struct Scene;

class GoalCounter {
public:
    qint64 scene_count(const Scene& scene, bool script);
    qint64 chapter_total(const Chapter& chapter, bool script);
    qint64 project_total(const Project& project, bool script);

private:
    struct Counted {
        QString text;
        qint64 count = 0;
    };
    QHash<QString, Counted> words_;  // by scene id
    QHash<QString, Counted> lines_;
};
