// A small project for the treatment tests: one book of two acts, three chapters and four scenes,
// and ways to build its document and find a scene's part of it.
#pragma once

#include "model/project.h"
#include "publishing/treatment_html.h"
#include "publishing/treatment_pictures.h"
#include "support/story_builders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

inline Project harbour_project()
{
    Project project;
    auto book = std::make_shared<Book>(QStringLiteral("Harbour Lights"));
    book->acts = {story_act("Arrival",
                            {story_chapter("Quay", {"Landing", "Night Watch"}), story_chapter("Market", {"Haggling"})}),
                  story_act("Departure", {story_chapter("Dawn", {"Leaving"})})};
    project.books = {book};
    return project;
}

// The document of `project` and the picture files written for it.
struct BuiltTreatment {
    QString html;
    QStringList picture_files;
};

inline BuiltTreatment built_treatment(const Project& project, const TreatmentOptions& options = {},
                                      TreatmentPictureInput pictures = {}, const TreatmentLabels& labels = {})
{
    QTemporaryDir folder;
    BuiltTreatment built;
    {
        // Its files are complete once it is gone, as they are before the render.
        TreatmentPictureFolder picture_folder(folder.path(), std::move(pictures));
        built.html = build_treatment_html(project, labels, options, QDate(2026, 3, 5), picture_folder);
    }
    built.picture_files = QDir(folder.path()).entryList(QDir::Files);
    return built;
}

// The part of the document between a scene's section start and its end; empty when the scene has
// no titled section.
inline QString scene_section(const QString& html, const QString& scene_name)
{
    const qsizetype title = html.indexOf(QStringLiteral("<h4 class=\"scene-title\">%1</h4>").arg(scene_name));
    if (title < 0)
        return {};
    const qsizetype start = html.lastIndexOf(QStringLiteral("<section class=\"scene\">"), title);
    const qsizetype end = html.indexOf(QStringLiteral("</section>"), title);
    return html.mid(start, end - start);
}

// A picture of one colour, as the Atlas would hand over for a tag.
inline QImage flat_picture(QColor colour, int side = 324)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}
