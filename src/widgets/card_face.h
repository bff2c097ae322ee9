// What an index card shows as rich text wherever a view lays it out as a label: its icon, its text
// and the thumbnail of its picture.
#pragma once

#include <QString>

struct Card;

// The card's icon at `icon_side` pixels before its text (when the icon's picture exists), then its
// thumbnail `thumbnail_width` pixels wide on a line of its own (made from the picture when missing).
QString card_face_html(Card& card, int icon_side, int thumbnail_width);
