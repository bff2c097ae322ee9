/*
 * Turns board rows into the gaps where a dragged chapter may land and picks the one nearest to a
 * height, using plain geometry without widgets.
 */
#include "planning/chapter_gaps.h"

QList<ChapterGap> _gap_candidates(const QList<FlowRowGeometry>& rows)
{
    using Kind = FlowRowGeometry::Kind;
    QList<ChapterGap> gaps;
    std::shared_ptr<Act> act;
    int slot = 0;
    // An act heading ending at 30, a chapter heading from 40 to 60 and a scene row down to 100
    // give gaps at 30 and 40 for slot 0 and at 100 for slot 1. Chapter headings before the first
    // act heading give none.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FlowRowGeometry& row = rows[i];
        if (row.kind == Kind::ActHeading) {
            act = row.act;
            slot = 0;
            gaps.append({row.bottom, act, 0});
        } else if (row.kind == Kind::ChapterHeading && act) {
            gaps.append({row.top, act, slot++});
            int bottom = row.bottom;
            // The chapter's note and scenes belong to its block, so the gap after it lies below
            // them all.
            while (i + 1 < rows.size() && rows[i + 1].kind == Kind::Other)
                bottom = rows[++i].bottom;
            gaps.append({bottom, act, slot});
        }
    }
    return gaps;
}

std::optional<ChapterGap> _best_candidate(const QList<ChapterGap>& gaps, int y)
{
    const auto nearest = std::min_element(gaps.cbegin(), gaps.cend(), [y](const ChapterGap& a, const ChapterGap& b) {
        return std::abs(a.y - y) < std::abs(b.y - y);
    });
    if (nearest == gaps.cend())
        return std::nullopt;
    return *nearest;
}
