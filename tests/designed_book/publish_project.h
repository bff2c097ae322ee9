// A saved project a Designed Book run can publish, written as a real project file: one book of
// chapters with a scene of text each, and the design of designed_project.h pointed at that book.
#pragma once

#include "designed_fixture.h"
#include "designed_project.h"
#include "model/project.h"
#include "model/project_container.h"

#include <QString>

namespace publish_project {

// A book "Novel" (id "book-1") of `chapters` chapters "Chapter n" (ids "ch-n") holding one scene
// ("sc-n") of `paragraph_count` paragraphs each.
inline ordered_json record(int chapters, int paragraph_count = 3)
{
    QList<std::shared_ptr<Chapter>> list;
    for (int n = 1; n <= chapters; ++n)
        list.append(chapter_with(QStringLiteral("ch-%1").arg(n), QStringLiteral("Chapter %1").arg(n),
                                 {scene_with(QStringLiteral("sc-%1").arg(n), paragraphs(paragraph_count, 40))}));
    Project project;
    project.books = {book_with({act_with(QStringLiteral("act-1"), QStringLiteral("One"), list)})};
    ordered_json saved = project.to_dict();
    ordered_json design = designed_project::project()["designer"];
    for (ordered_json& content : design["content_manager"]["contents"])
        content["book_id"] = "book-1";
    saved["designer"] = design;
    return saved;
}

inline void write(const QString& path, int chapters, int paragraph_count = 3)
{
    write_tvl_dict(path, record(chapters, paragraph_count));
}

}  // namespace publish_project
