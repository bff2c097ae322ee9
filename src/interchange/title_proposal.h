// The book title a Word document seems to give itself: among its first lines, the one that looks
// most like a title page (capitals, centred, large, bold, short).
#pragma once

#include "model/word_paragraphs.h"

struct TitleProposal {
    QString title;
    int score = 0;

    // Strong enough to fill the title field.
    bool is_strong() const { return score >= 8; }
};

// The best-scoring of the first ten non-empty paragraphs (the earlier on a tie), leaving out
// those longer than 200 characters or 20 words; none when no paragraph is left.
std::optional<TitleProposal> propose_title(const WordParagraphs& paragraphs);
