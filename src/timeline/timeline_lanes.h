// How the timeline stacks cards into lanes: each card takes a horizontal slot from its scene
// column, and no two slots in one lane overlap (touching ends do not). The strips lay out with
// it, zoom re-packs with it and drops find their landing lane with it.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct Strip;

inline constexpr int CARD_SLOT_WIDTH = 180;

// The slot of a card in `column` (1-based) at the column pitch.
struct LaneSlot {
    double start = 0;
    double end = 0;

    static LaneSlot of_column(int column, double pitch);
    bool overlaps(const LaneSlot& other) const { return start < other.end && other.start < end; }
};

class LaneOccupancy {
public:
    bool fits(int lane, const LaneSlot& slot) const;
    void place(int lane, const LaneSlot& slot);
    // The first lane from the top where the slot fits, a new lane at the bottom when none does.
    int first_fit(const LaneSlot& slot) const;
    int lane_count() const { return int(lanes_.size()); }

private:
    QList<QList<LaneSlot>> lanes_;
};

// One card of a strip to lay out: its column and the lane it was last left in, if any.
struct LaneRequest {
    int column = 1;
    std::optional<int> sticky;
};

// The lane of each card, in the order given (sorted by column, then sticky lane). A card keeps its
// sticky lane when its slot fits there; otherwise it takes the first lane that fits.
QList<int> pack_lanes(const QList<LaneRequest>& cards, double pitch);

// The order in which a strip lays its cards out: by column, then by sticky lane (cards without
// one last); stable, so equal cards keep the order given. Returns the indices into `cards`.
QList<int> lane_order(const QList<LaneRequest>& cards);

// The cards of a strip placed again from the top at a new pitch, in the order given (sorted by
// their old lane): first fit for each, so relative order stays and empty lanes disappear.
QList<int> repack_lanes(const QList<int>& columns, double pitch);

// Where a dropped card lands: the lane nearest the drop height (40 px being the middle of lane 0),
// or the first lane below it whose slots leave the column's slot free; after five lanes below the
// last occupied one, the lane under that one.
int landing_lane(const LaneOccupancy& occupied, const LaneSlot& slot, double drop_height);


// Where each card was last placed in each strip, so that later layouts leave it there: (strip,
// card id) to lane. Kept for one visit of the Timeline tab.
using StickyKey = std::pair<const Strip*, QString>;
using StickyLanes = QHash<StickyKey, int>;
