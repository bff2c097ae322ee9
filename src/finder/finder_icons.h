// The pictures at the left of the Finder's rows, one per kind of thing found.
#pragma once

#include <QPixmap>
#include <QString>

struct FinderResult;

// The icon file of the row, relative to the resource folder: "icons/finder/scene-book.png" and
// the like; a scene shows the mode of its first text match.
QString _resolve_icon_path(const FinderResult& result);

// The row's icon, read once per process (a missing file too, as no icon). GUI thread only.
QPixmap finder_row_icon(const FinderResult& result);
// The picture of an atlas item's row when the item has one (see tag_links.h), else the row's icon.
QPixmap finder_row_picture(const FinderResult& result);
