// Asset packs of styles (".tvla"): ZIP archives whose entries are paths relative to the data
// folder, so that importing a pack drops each style into the user's styles folder.
#pragma once

#include <QString>
#include <QStringList>

// Writes a pack of the style files at `style_paths`, in that order, to `pack_path` (replacing a
// file there): one deflated entry "styles/<file name>" per style, its JSON written afresh in the
// style file form. A path that names no file, or whose file is no JSON, is skipped and logged.
// Returns how many styles went in. Throws ZipError when the pack itself cannot be written.
int _build_tvla_for_styles(const QString& pack_path, const QStringList& style_paths);

// A file name proposal for a pack: the characters file systems refuse (< > : " / \ | ? * and NUL)
// become "_", blanks and then dots are trimmed from both ends; nothing left gives "torvel-styles".
QString _sanitise_tvla_filename(const QString& name);
