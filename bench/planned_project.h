// The large project as a writer who plans keeps it, for the benchmarks of whole-project exports:
// the generated 1,000 scenes with a summary and status each, a second card in every scene (2,000
// cards with icons, colours and 41 tags), every tag an Atlas item with a profile picture, 50 Sources
// pictures linked to chapters and notes linked to every tenth scene.
#pragma once

#include "generated_images.h"
#include "generated_project.h"
#include "model/source_items.h"

inline constexpr int PLANNED_TAGS = 40;

inline QString planned_tag(int n) { return QStringLiteral("figure%1").arg(n % PLANNED_TAGS); }

// The large project with a second card in every scene, the tags' Atlas items and linked sources.
inline Project planned_project()
{
    Project project = generated_project();
    add_generated_images(project);
    ordered_json& albums = project.gallery_albums.edit();
    ordered_json& pictures = albums["Pictures"];
    ordered_json notes = ordered_json::array();
    int n = 0;
    int chapter_number = 0;
    for (const auto& chapter : project.books[0]->acts[0]->chapters) {
        chapter->summary = QStringLiteral("Where the harbour story turns, part %1.").arg(++chapter_number);
        pictures[std::size_t(chapter_number - 1) % pictures.size()]["links"].push_back(chapter->id.toStdString());
        for (const auto& scene : chapter->scenes) {
            scene->summary = QStringLiteral("Scene %1: Mara meets the keeper,\nand the lamp fails.").arg(++n);
            scene->version_statuses[1] = QStringList{"Idea", "Draft", "Revision", "Final"}[n % 4];
            scene->cards.append(
                std::make_shared<Card>(QStringLiteral("<p>Beat <b>%1</b></p><p>the tide turns</p>").arg(n),
                                       QStringList{planned_tag(n), planned_tag(n * 7)}, n % 10, n % 9 + 1));
            if (n % 10 == 0) {
                ordered_json note = new_source_item(QString::fromLatin1(SOURCE_NOTE), QStringLiteral("Note %1").arg(n));
                note["html"] = "<p>Tide tables for the <b>night</b> crossing.</p>";
                note["links"].push_back(scene->id.toStdString());
                notes.push_back(std::move(note));
            }
        }
    }
    albums["Notes"] = std::move(notes);
    const QStringList categories{"Character", "Location", "Object", "Plot"};
    for (int t = 0; t <= PLANNED_TAGS; ++t) {
        const QString tag = t < PLANNED_TAGS ? planned_tag(t) : QStringLiteral("hero");
        AtlasItem& item = project.add_or_get_tag(tag, categories[t % 4], QStringLiteral("Figure %1").arg(t));
        item.profile_pic_id = QStringLiteral("source-%1").arg(t % GENERATED_IMAGES);
    }
    return project;
}
