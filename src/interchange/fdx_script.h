// A book as it goes into a Final Draft file: acts and sequences of scenes, each scene's
// screenplay read into typed paragraphs that open with a scene heading, and every scene placed on
// the script's page count in eighths of a page.
#pragma once

#include "interchange/screenplay_metrics.h"
#include "interchange/screenplay_para.h"
#include "platform/json.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct Book;

// Our page estimate counts fewer lines a page than Final Draft prints, so its pages are scaled by
// this much to land where Final Draft will show them. Scene lengths and strips are both written
// at this scale: strips placed on a different count than the scenes they cover would drift a
// page in twenty-five, and the scenes at the end of a long act would read back into the next.
inline constexpr double FINAL_DRAFT_PAGE_SCALE = 0.96;

struct FdxScene {
    QString name;
    QString summary;
    // Opens with a Scene Heading, but for the script's first scene, which may open without one;
    // text holds nothing XML forbids.
    QList<Para> paras;
    // The length of the part of the scene each of its Scene Headings opens, in order, in eighths;
    // text before the first heading has none.
    QList<int> part_eighths;
    int start_eighths = 0;  // where the scene begins in the script
    // The comment records of the exported version; whatever their keys hold is checked when read.
    ordered_json comments = ordered_json::array();

    int length_eighths() const;
    int end_eighths() const { return start_eighths + length_eighths(); }
};

struct FdxSequence {
    QString name;
    QString summary;
    QList<FdxScene> scenes;
};

struct FdxAct {
    QString name;
    QString summary;
    QList<FdxSequence> sequences;
};

// Told after each scene is read: how many are done, of how many.
using FdxProgress = std::function<void(int done, int total)>;

// The acts of `book` with the screenplay of version `version` of every scene (each scene's current
// version when none), read with `metrics`. Chapters without scenes are left out, and so are acts
// left without chapters; nameless acts and chapters are called "Act" and "Sequence". The book is
// only read before the first call of `progress`, so the events that call may run cannot change
// what is collected.
QList<FdxAct> collect_fdx_acts(const Book& book, std::optional<int> version, const ScreenplayMetrics& metrics,
                               const FdxProgress& progress = {});

// The printed length of one part of a scene, in eighths of a page, at least one.
int part_eighths(const QList<Para>& paras);
