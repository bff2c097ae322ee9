/*
 * Packs cards into lanes by testing horizontal slots for overlap. LaneSlot turns a column into
 * pixels, LaneOccupancy records what each lane holds, and the packing functions fill a fresh
 * occupancy card by card, so the order of the input decides who gets the upper lanes. landing_lane
 * instead searches an occupancy its caller has filled.
 */
#include "timeline/timeline_lanes.h"

#include "platform/rounding.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int LANE_ZERO_MIDDLE = 40;  // lane top 15 + half a 50 px card
constexpr int LANE_PITCH = 55;
constexpr int LANDING_SEARCH_DEPTH = 5;

}  // namespace

LaneSlot LaneSlot::of_column(int column, double pitch)
{
    const double start = (column - 1) * pitch;
    return {start, start + CARD_SLOT_WIDTH};
}

// A lane not yet opened counts as free, and so does a negative one, so callers must rule out
// negative lanes before they place.
bool LaneOccupancy::fits(int lane, const LaneSlot& slot) const
{
    if (lane < 0 || lane >= lanes_.size())
        return true;
    const QList<LaneSlot>& taken = lanes_[lane];
    return std::none_of(taken.cbegin(), taken.cend(), [&](const LaneSlot& other) { return other.overlaps(slot); });
}

void LaneOccupancy::place(int lane, const LaneSlot& slot)
{
    while (lanes_.size() <= lane)
        lanes_.append(QList<LaneSlot>());
    lanes_[lane].append(slot);
}

int LaneOccupancy::first_fit(const LaneSlot& slot) const
{
    for (int lane = 0; lane < lanes_.size(); ++lane)
        if (fits(lane, slot))
            return lane;
    return int(lanes_.size());
}

QList<int> lane_order(const QList<LaneRequest>& cards)
{
    constexpr int NO_STICKY_LANE = 999;
    QList<int> order(cards.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto key = [&](int i) { return std::pair(cards[i].column, cards[i].sticky.value_or(NO_STICKY_LANE)); };
        return key(a) < key(b);
    });
    return order;
}

// At pitch 100, columns 1, 2 and 3 take slots 0-180, 100-280 and 200-380, so without sticky lanes
// they land in lanes 0, 1 and 0.
QList<int> pack_lanes(const QList<LaneRequest>& cards, double pitch)
{
    LaneOccupancy occupancy;
    QList<int> lanes;
    lanes.reserve(cards.size());
    for (const LaneRequest& card : cards) {
        const LaneSlot slot = LaneSlot::of_column(card.column, pitch);
        const int lane = card.sticky && *card.sticky >= 0 && occupancy.fits(*card.sticky, slot)
                             ? *card.sticky
                             : occupancy.first_fit(slot);
        occupancy.place(lane, slot);
        lanes.append(lane);
    }
    return lanes;
}

QList<int> repack_lanes(const QList<int>& columns, double pitch)
{
    QList<LaneRequest> cards;
    for (int column : columns)
        cards.append({column, std::nullopt});
    return pack_lanes(cards, pitch);
}

int landing_lane(const LaneOccupancy& occupied, const LaneSlot& slot, double drop_height)
{
    // A drop at height 100 gives (100 - 40) / 55, about 1.09, so lane 1; heights above lane 0 give
    // lane 0.
    const int preferred = std::max(0, round_half_even_int((drop_height - LANE_ZERO_MIDDLE) / LANE_PITCH));
    const int highest_occupied = occupied.lane_count() - 1;
    const int deepest = std::max(preferred, highest_occupied) + LANDING_SEARCH_DEPTH;
    for (int lane = preferred; lane <= deepest; ++lane)
        if (occupied.fits(lane, slot))
            return lane;
    return highest_occupied + 1;
}
