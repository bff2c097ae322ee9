// The 180 x 180 pictures of Sources items: the item list's icons, also drawn by the Atlas, the
// Writer's compass and the mind map. Every painter draws into a QImage, so thumbnails can be made
// on worker threads.
#pragma once

#include "platform/json.h"

#include <QImage>
#include <QString>

QImage _render_note_thumbnail(const QString& html);
QImage _render_table_thumbnail(const ordered_json& rows, const ordered_json& cell_fmt);
QImage _render_styled_box_thumbnail(const ordered_json& item);
QImage _generic_thumb(const QString& label);
// An image item's picture: its stored thumbnail, else its picture fitted with fast filtering; a
// null image when neither decodes.
QImage image_item_thumbnail(const ordered_json& item);

// The item's thumbnail by type, with its link clip and insert-style badge drawn on.
QImage source_item_thumbnail(const ordered_json& item);
// What of `item` its thumbnail is drawn from, for a worker to keep while it draws: the copy is
// made on the GUI thread, so it leaves out a picture whose thumbnail is stored, a PDF's document,
// the rows and columns of a table the thumbnail does not show and all but the start of a long note.
ordered_json thumbnail_source(const ordered_json& item);

// `text` cut to `keep` characters followed by "…" when it is longer than `longer_than`.
QString cut_with_ellipsis(const QString& text, int keep, int longer_than);
