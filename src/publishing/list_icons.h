// List-marker icons: SVG files in the folders "icons/list" of the asset roots, drawn in a list's
// marker colour for use as an item's background picture.
#pragma once

#include <QString>
#include <QStringList>

inline const QString LIST_ICONS_FOLDER = QStringLiteral("icons/list");

// The SVG file names (".svg" in any case) of every "icons/list" folder, sorted, each once.
QStringList discover_list_icons();

// The icons the style tools offer: empty until set from discover_list_icons. GUI thread only.
QStringList available_list_icons();
void set_available_list_icons(const QStringList& file_names);

// The icon recoloured and drawn into a square of `size` logical pixels, sharp when scaled down,
// as a PNG data address. Every fill and stroke that is not "none" takes `colour`, which must be a
// checked CSS colour. A name that is not a plain file name, a missing or unreadable file and an
// SVG that does not draw give "". Answers are kept for the life of the process.
QString list_icon_data_uri(const QString& file_name, const QString& colour, int size);
