// The order in which the continuous view builds its blocks' editors: first the blocks the view
// shows, top to bottom, then those within reach below the view, then those within reach above it,
// nearest first. Blocks further away stay unbuilt until the view comes near them.
#pragma once

#include <QList>

// Where a block lies in the column, in pixels from the column's top.
struct ColumnSpan {
    int top = 0;
    int height = 0;
};

// The part of the column the view shows, and how far beyond it blocks are built ahead of the
// scrolling.
struct ColumnWindow {
    int top = 0;
    int height = 0;
    int ahead = 0;
};

// Indices into `spans`, the blocks in column order, of the blocks within reach of `view`, in the
// order to build them.
QList<qsizetype> blocks_in_build_order(const QList<ColumnSpan>& spans, const ColumnWindow& view);
