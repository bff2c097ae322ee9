// The treatment document: a condensed overview of the whole project for pitching and planning. A
// title page, then every book, act, chapter and scene with the titles, summaries, statuses, notes,
// cards, tags and linked Sources the options ask for; never the prose or the screenplay text.
// Built from plain inputs, so it runs on a pool thread from a copy of the project.
#pragma once

#include "publishing/treatment_options.h"

#include <QDate>
#include <QString>

class Project;
class TreatmentPictureFolder;

// The user's words for the levels of the story tree.
struct TreatmentLabels {
    QString book = QStringLiteral("Book");
    QString act = QStringLiteral("Act");
    QString chapter = QStringLiteral("Chapter");
    QString scene = QStringLiteral("Scene");
};

// The whole HTML document, dated `today`; its pictures are written into `pictures`.
QString build_treatment_html(const Project& project, const TreatmentLabels& labels, const TreatmentOptions& options,
                             const QDate& today, TreatmentPictureFolder& pictures);

// The title page's count line: "Book · 1 Scene" for at most one book, "2 Book · 5 Scenes" for
// more.
QString treatment_counts(int books, int scenes, const TreatmentLabels& labels);
// "05 March 2026", whatever the system's language.
QString treatment_date(const QDate& date);
