/*
 * Ranks a document's opening paragraphs by adding up points for how each is set and worded, and
 * keeps the one with the highest sum.
 */
#include "interchange/title_proposal.h"

#include <algorithm>

namespace {

constexpr qsizetype PARAGRAPHS_LOOKED_AT = 10;
constexpr qsizetype LONGEST_TITLE_CHARACTERS = 200;
constexpr int LONGEST_TITLE_WORDS = 20;
constexpr double LARGE_POINTS = 18.0;

bool is_in_capitals(const QString& text)
{
    bool has_letter = false;
    for (const QChar c : text) {
        if (c.isLower())
            return false;
        has_letter = has_letter || c.isLetter();
    }
    // A text without letters, such as “1984”, does not count as capitals.
    return has_letter;
}

// The points add up to at most 19. Capitals in few words give 6 + 2 = 8, just enough for
// is_strong(); large type in few words gives 5 + 2 = 7 and falls short.
int title_score(const WordParagraphs& paragraphs, qsizetype index)
{
    const QList<DocxRun>& runs = paragraphs.at(index).runs;
    int score = 0;
    if (is_in_capitals(paragraphs.text(index)))
        score += 6;
    if (paragraphs.is_centred(index))
        score += 4;
    if (std::any_of(runs.begin(), runs.end(), [](const DocxRun& run) { return run.font_size >= LARGE_POINTS; }))
        score += 5;
    if (paragraphs.has_bold_run(index))
        score += 2;
    if (paragraphs.words(index) <= 8)
        score += 2;
    return score;
}

}  // namespace

std::optional<TitleProposal> propose_title(const WordParagraphs& paragraphs)
{
    std::optional<TitleProposal> best;
    for (qsizetype index = 0; index < std::min(paragraphs.size(), PARAGRAPHS_LOOKED_AT); ++index) {
        if (paragraphs.text(index).size() > LONGEST_TITLE_CHARACTERS || paragraphs.words(index) > LONGEST_TITLE_WORDS)
            continue;
        const int score = title_score(paragraphs, index);
        // The first candidate is taken whatever its score, even 0, so a proposal may still be
        // weak.
        if (!best || score > best->score)
            best = TitleProposal{paragraphs.text(index), score};
    }
    return best;
}
