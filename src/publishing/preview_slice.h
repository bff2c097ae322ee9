// The slice of a book that a preview shows: from the chapter chosen in the outliner (or the
// beginning) up to a word budget, so that a preview of a long book renders in moments.
#pragma once

#include "publishing/publishable_story.h"

inline constexpr int DEFAULT_PREVIEW_WORD_BUDGET = 3000;

struct PreviewSlice {
    std::shared_ptr<Scene> start;    // none: from the beginning
    bool skip_front_matter = false;  // cover, title pages and contents are left out
    std::shared_ptr<Scene> cutoff;   // the last scene printed; none: nothing is cut
    qint64 preview_words = 0;        // words printed
    qint64 total_words = 0;          // words of the whole document
};

// The first publishable scene of the chapter the selection stands for; none when the selection
// lies outside the book, stands for no chapter, or for the book's first chapter (a preview of
// the opening shows the front matter too).
std::shared_ptr<Scene> _find_preview_start_scene_id(const Book& book, const StoryObject& selection);

// With a start the front matter is skipped: the preview shows the chosen chapter at once.
bool _preview_skip_front_matter(const std::shared_ptr<Scene>& start);

// The last scene that fits the word budget, counting in the order the document prints the scenes
// (front matter when `with_paratext`, body, back matter) and from the start on. The first printed
// scene always counts, however long. A scene's words are those of its book or screenplay text,
// whichever has more. No cut-off when everything fits.
PreviewSlice _find_preview_cutoff_scene_id(const Book& book, const std::shared_ptr<Scene>& start, int word_budget,
                                           bool with_paratext);

// The whole slice of a preview.
PreviewSlice preview_slice(const Book& book, const StoryObject& selection, int word_budget, bool with_paratext);

// Follows a document's printing through a slice: body scenes before the start are passed over,
// and nothing is printed after the cut-off.
class SliceWalk {
public:
    explicit SliceWalk(const PreviewSlice& slice) : slice_(slice), started_(!slice.start) {}

    // Before the start, a chapter that does not hold it.
    bool passes_over(const Chapter& chapter) const;
    // Before the start, a scene that is not it; meeting the start starts the printing.
    bool passes_over(const Scene& scene);
    // Called for every printed scene: printing the cut-off ends the document.
    void printed(const Scene& scene);
    bool cut() const { return cut_; }

private:
    const PreviewSlice& slice_;
    bool started_;
    bool cut_ = false;
};
