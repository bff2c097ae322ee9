// The orders the mind map reads off the canvas and the story: children numbered clockwise from 12
// o'clock around their parent, cards read in rows like a page, and an object's place in the
// story's document order.
#pragma once

#include "model/story_object.h"

#include <QList>
#include <QPointF>

#include <array>

class Project;

// Cards whose centres differ by at most this much in height read as one row.
inline constexpr double CARD_ROW_TOLERANCE = 30;

// The indexes of `children` ordered clockwise around `parent`, starting at 12 o'clock (y grows
// downwards); a child on the parent's centre counts as 12 o'clock; ties keep their order.
QList<int> clockwise_order(QPointF parent, const QList<QPointF>& children);
// The indexes of the card centres read top to bottom in rows, each row left to right: a card
// joins a row while its y is within CARD_ROW_TOLERANCE of the row's first card.
QList<int> card_reading_order(const QList<QPointF>& centres);

// (book, act, chapter, scene, card) indexes of the object in the story tree, -1 for the levels
// below it, so a parent sorts before its children; an object not in the tree sorts last.
using ProjectOrderKey = std::array<qsizetype, 5>;
ProjectOrderKey project_order_key(const Project& project, const StoryObject& object);
