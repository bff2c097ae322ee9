/*
 * Builds a book from a spine by walking its acts, chapters and scenes once, top down, so each
 * level keeps the spine's order, and returns it with the number of comments carried over.
 */
#include "interchange/spine_book.h"

#include "interchange/screenplay_book.h"
#include "interchange/screenplay_html.h"

namespace {

// The comment as the comments feature keeps it: Final Draft's own colour is not carried over.
ordered_json comment_record(const ordered_json& note)
{
    ordered_json record = ordered_json::object();
    // The check matters: on a const JSON object, operator[] with a missing key is undefined
    // behaviour. A key the note lacks stays absent from the record.
    for (const char* key : {"id", "start", "end", "anchor_text", "text"})
        if (note.contains(key))
            record[key] = note[key];
    // Written even when the note has no theme, as 0; a null theme would make value() throw.
    record["theme"] = note.value("theme", 0);
    return record;
}

}  // namespace

SpineBook spine_book(const Spine& spine, const ScreenplayMetrics& metrics, bool with_comments)
{
    SpineBook result{std::make_shared<Book>(spine.book_title), 0};
    for (const SpineAct& spine_act : spine.acts) {
        auto act = std::make_shared<Act>(spine_act.name);
        act->summary = spine_act.summary;
        for (const SpineChapter& spine_chapter : spine_act.chapters) {
            auto chapter = std::make_shared<Chapter>(spine_chapter.name);
            chapter->summary = spine_chapter.summary;
            for (const SpineScene& spine_scene : spine_chapter.scenes) {
                auto scene = imported_screenplay_scene(spine_scene.name, spine_scene.summary,
                                                       paras_to_screenplay_html(spine_scene.paras, metrics));
                // When comments are not wanted, the count stays 0; otherwise it runs across the
                // whole book, so scenes with 2 and 3 notes give 5.
                if (with_comments)
                    for (const ordered_json& note : spine_scene.comments) {
                        scene->comments.screenplay[1].push_back(comment_record(note));
                        ++result.comments;
                    }
                chapter->scenes.append(scene);
            }
            act->chapters.append(chapter);
        }
        result.book->acts.append(act);
    }
    return result;
}
