/*
 * Works out which scenes a preview shows and then steers the printing to match. A selection is
 * first turned into a start scene; one pass over the scenes in printing order then adds up words
 * and picks the cut-off. SliceWalk replays that result while the document is built, comparing
 * scenes by address, so it must meet the same Scene objects the slice was computed from.
 */
#include "publishing/preview_slice.h"

#include "model/text_statistics.h"

#include <algorithm>

namespace {

qint64 scene_words(const Scene& scene)
{
    return std::max(count_words_in_html(_get_publishable_scene_content(scene, SceneTextKind::Book)),
                    count_words_in_html(_get_publishable_scene_content(scene, SceneTextKind::Screenplay)));
}

// The publishable scenes in the order a document prints them.
QList<std::shared_ptr<Scene>> printed_order(const Book& book, bool with_paratext)
{
    QList<std::shared_ptr<Scene>> scenes;
    if (with_paratext)
        scenes += _paratext_scenes(book, ParatextPosition::Front);
    for (const auto& act : _iter_body_acts(&book))
        for (const auto& chapter : act->chapters)
            scenes += _publishable_scenes(*chapter);
    if (with_paratext)
        scenes += _paratext_scenes(book, ParatextPosition::Back);
    return scenes;
}

// Matches the acts and chapters of the book as well as its scenes, so a selection of any of the
// three kinds passes.
bool holds_scene(const Book& book, const StoryObject& object)
{
    for (const auto& act : book.acts) {
        if (same_story_object(object, act))
            return true;
        for (const auto& chapter : act->chapters) {
            if (same_story_object(object, chapter))
                return true;
            for (const auto& scene : chapter->scenes)
                if (same_story_object(object, scene))
                    return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<Scene> _find_preview_start_scene_id(const Book& book, const StoryObject& selection)
{
    if (!holds_scene(book, selection))
        return nullptr;
    const std::shared_ptr<Chapter> chapter = _resolve_to_chapter(selection, book);
    if (!chapter || _is_first_chapter_of_book(*chapter, book))
        return nullptr;
    const QList<std::shared_ptr<Scene>> scenes = _publishable_scenes(*chapter);
    return scenes.isEmpty() ? nullptr : scenes.first();
}

bool _preview_skip_front_matter(const std::shared_ptr<Scene>& start) { return start != nullptr; }

PreviewSlice _find_preview_cutoff_scene_id(const Book& book, const std::shared_ptr<Scene>& start, int word_budget,
                                           bool with_paratext)
{
    PreviewSlice slice;
    bool started = !start;
    bool budget_spent = false;
    std::shared_ptr<Scene> last_included;
    for (const auto& scene : printed_order(book, with_paratext)) {
        const qint64 words = scene_words(*scene);
        slice.total_words += words;
        // Scenes before the start still count in `total_words`, which is why the loop skips them
        // only after adding their words.
        started = started || scene == start;
        if (!started || budget_spent)
            continue;
        // With a budget of 3000 and scenes of 2000, 900 and 400 words, the third would make 3300,
        // so the second becomes the cut-off and `preview_words` stays 2900. A later scene of 50
        // words is not taken either, since the slice has no gaps.
        if (last_included && slice.preview_words + words > word_budget) {
            budget_spent = true;
            continue;
        }
        slice.preview_words += words;
        last_included = scene;
    }
    if (budget_spent)
        slice.cutoff = last_included;
    return slice;
}

PreviewSlice preview_slice(const Book& book, const StoryObject& selection, int word_budget, bool with_paratext)
{
    const std::shared_ptr<Scene> start = _find_preview_start_scene_id(book, selection);
    PreviewSlice slice = _find_preview_cutoff_scene_id(book, start, word_budget, with_paratext);
    slice.start = start;
    slice.skip_front_matter = _preview_skip_front_matter(start);
    return slice;
}

bool SliceWalk::passes_over(const Chapter& chapter) const
{
    // Leaves `started_` alone: the chapter that holds the start is entered, and its scenes then
    // decide where printing begins.
    return !started_ && !chapter.scenes.contains(slice_.start);
}

bool SliceWalk::passes_over(const Scene& scene)
{
    started_ = started_ || &scene == slice_.start.get();
    return !started_;
}

// Once set, `cut_` stays set. Without a cut-off the pointer is null, which no scene's address
// equals, so the walk is never cut.
void SliceWalk::printed(const Scene& scene) { cut_ = cut_ || &scene == slice_.cutoff.get(); }
