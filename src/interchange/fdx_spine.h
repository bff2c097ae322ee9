// The acts, sequences and scenes a Final Draft script is imported as. Final Draft keeps acts and
// sequences only as strips on its outline timeline, which overlap and do not nest; each sequence
// and scene goes to the strip it shares the most pages with.
#pragma once

#include "interchange/parsed_fdx.h"

struct SpineScene {
    QString name;
    QList<Para> paras;
    QString summary;
    QList<ordered_json> comments;
};

struct SpineChapter {
    QString name;
    QString summary;
    QList<SpineScene> scenes;
};

struct SpineAct {
    QString name;
    QString summary;
    QList<SpineChapter> chapters;
};

struct Spine {
    QString book_title;
    QList<SpineAct> acts;
};

// By the strips when the file has any; else one act "Act 1" cut into sequences of
// `scenes_per_sequence` scenes (at least 1).
Spine build_spine(const ParsedFdx& doc, const QString& book_title = {}, int scenes_per_sequence = 3);
// The preview of a spine: per act "▸ {name}", per sequence "    • {name}  ({n} scene[s])".
QString spine_summary(const Spine& spine);
