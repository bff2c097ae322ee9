// Questions the designed book asks about the live design: which frame carries a name, and which
// scenes of a book would show any design inside a frame. They read scene items, so they run on
// the GUI thread; the book's worker uses only the answers.
#pragma once

#include "platform/json.h"

#include <QStringList>

class FrameItem;
class QGraphicsScene;

// The first frame of the scene, in the scene's item order, with that name; none for no scene or
// an empty name.
FrameItem* find_frame_item_by_name(const QGraphicsScene* scene, const QString& name);

// The ids of the book's scenes, in outline order, for which some design item overlaps the frame:
// every scene when an unlinked item overlaps it, else the scenes whose book, act, chapter or own
// id is one an overlapping item is linked to. Items count hidden or shown, of any content or
// layer, inside groups too; frames and pages never count. `book` is the book's saved record.
QStringList compute_frame_non_blank_scene_ids(const QGraphicsScene* scene, const FrameItem* frame,
                                              const ordered_json& book);
