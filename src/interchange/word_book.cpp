/*
 * Copies a detected structure level by level into newly made acts, chapters and scenes, keeping
 * their order.
 */
#include "interchange/word_book.h"

#include "model/text_statistics.h"

namespace {

std::shared_ptr<Scene> scene_from(const StructureScene& structure)
{
    auto scene = std::make_shared<Scene>(structure.title);
    // Version 1 is the key under which the text, the comments and the statistics below are all
    // filed; they must change together.
    scene->current_version = 1;
    scene->store_text(SceneTextKind::Book, 1, structure.html);
    for (const ordered_json& comment : structure.comments)
        scene->comments.book[1].push_back(comment);
    // The empty set goes in before the counts are written, as it would otherwise wipe them.
    scene->version_stats = _empty_scene_stats();
    const int words = count_words_in_html(structure.html);
    VersionStats& stats = scene->version_stats.book[1];
    stats["imported_words"] = words;
    stats["pasted_words"] = words;
    // A scene of 850 words counts as one paste of 850 words, an empty one as none.
    stats["paste_events"] = words > 0 ? 1 : 0;
    return scene;
}

}  // namespace

std::shared_ptr<Book> book_from_structure(const QString& title, const QList<StructureAct>& acts)
{
    auto book = std::make_shared<Book>(title);
    for (const StructureAct& act_structure : acts) {
        auto act = std::make_shared<Act>(act_structure.title);
        act->summary = act_structure.summary;
        for (const StructureChapter& chapter_structure : act_structure.chapters) {
            auto chapter = std::make_shared<Chapter>(chapter_structure.title);
            for (const StructureScene& scene : chapter_structure.scenes)
                chapter->scenes.append(scene_from(scene));
            act->chapters.append(chapter);
        }
        book->acts.append(act);
    }
    return book;
}
