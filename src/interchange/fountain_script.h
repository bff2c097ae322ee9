// A Fountain screenplay measured and cut into acts: its scenes with their counted lines, the act
// start pages offered to the writer, and the book those choices build.
#pragma once

#include "interchange/fdx_spine.h"
#include "interchange/fountain_lines.h"

inline constexpr int FOUNTAIN_LINES_PER_PAGE = 54;
inline constexpr int FOUNTAIN_WRAP_WIDTH = 60;
inline constexpr int FOUNTAIN_DIALOGUE_WRAP_WIDTH = 33;
// Shorter scenes are merged with the ones after them.
inline constexpr int FOUNTAIN_LEAST_SCENE_LINES = 40;

// The lines of a file's text: a byte-order mark dropped, CR LF and lone CR read as line feeds.
QStringList fountain_text_lines(QString text);

// The printed lines an element fills; no blank lines are counted.
int counted_lines(const FountainElement& element);

// The section a scene is in: its title and which section of the file it is (from 0), or -1
// for none.
struct SectionInForce {
    int index = -1;
    QString title;
};

struct FountainScene {
    QList<FountainElement> elements;
    QString heading;        // the scene heading that opened it, if one did
    int number = 0;         // in the file, from 1
    int lines = 0;          // counted lines
    int running_total = 0;  // counted lines up to and including this scene
    SectionInForce act_section;       // "#"
    SectionInForce sequence_section;  // "##", within the act section

    // Its heading, else "Scene {number}"; scenes merged into it do not rename it.
    QString name() const;
};

struct FountainScript {
    QList<FountainScene> scenes;
    int total_lines = 0;

    // Counted lines over a page, rounded up.
    int pages() const;
};

// A new scene starts at every scene heading; elements before the first form a scene of their own.
// A section opened inside a scene is in force from the next scene on.
FountainScript fountain_script(const QList<FountainElement>& elements);

// Evenly spread start pages, the first at page 1.
QList<int> default_act_start_pages(int pages, int acts);

// The scenes of each act, short scenes merged into the ones after them within their act. Every
// scene lands in an act: one that ends before the first act's start joins the first act.
QList<QList<FountainScene>> fountain_acts(const FountainScript& script, const QList<int>& act_start_pages);

// Acts "Act {n}" of sequences "Sequence {n}" of `scenes_per_sequence` scenes each, each scene's
// notes as comments on the line they were written on. An act is named by the "#" section its
// first scene is in, and a sequence by the "##" section, unless the act or sequence before it
// already took that name.
Spine fountain_spine(const QString& title, const QList<QList<FountainScene>>& acts, int scenes_per_sequence);
