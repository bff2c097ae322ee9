// Pushes overlapping nodes of the mind map apart: the arithmetic behind Relax All and Relax
// Selected, on a snapshot of the map. Results are deterministic: pairs are taken in map order,
// and two nodes on the very same spot part along a fixed direction.
#pragma once

#include "mindmap/mindmap_snapshot.h"

#include <QSet>

struct RelaxSettings {
    int passes = 30;
    double padding = 24;
    double push_factor = 0.5;
};

// The targets with overlaps pushed apart. Only visible nodes that have a target and a parent take
// part (books neither move nor push); with `movable`, only those nodes move and the others push
// them without moving.
PositionMap relax_overlaps(const MapSnapshot& map, PositionMap targets, const RelaxSettings& settings = {},
                           const std::optional<QSet<int>>& movable = std::nullopt);

// The settings of the Relax tools at a strength from 0 to 1 (0.6 by default).
RelaxSettings relax_settings_for_strength(double strength);
