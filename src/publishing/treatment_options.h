// The choices of one treatment export: which parts of the story tree the document shows, its font
// and its paper.
#pragma once

#include <QString>

inline const QString DEFAULT_TREATMENT_FONT = QStringLiteral("EB Garamond");
inline const QString DEFAULT_TREATMENT_PAPER = QStringLiteral("A4");

struct TreatmentOptions {
    bool title_book = true;
    bool title_act = true;
    bool title_chapter = true;
    bool title_scene = true;
    bool summary_book = true;
    bool summary_act = true;
    bool summary_chapter = true;
    bool summary_scene = true;
    bool notes = false;  // scene notes are often private scratch text
    bool cards = true;
    bool tags = true;
    bool status_version = true;
    bool sources = true;
    QString font_family = DEFAULT_TREATMENT_FONT;  // a book font family
    QString paper_size = DEFAULT_TREATMENT_PAPER;  // a page-size token of the Publisher's paper list
};
