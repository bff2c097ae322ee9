// The complete style record: the template every style file is completed from, and the protected
// style "default" written from it.
#pragma once

#include "model/style_lookup.h"

#include <QString>

// A new, complete style with the template's values; its fonts are first_available_font().
Style default_style();

// A style as read from a file completed to the template two levels deep (a value that is no
// object gives the template), with "Torvel " names of book families turned into the families'
// keys. Keys the template lacks are kept.
Style merge_defaults(const ordered_json& loaded);

// `preferred` when that family is loaded, else the first loaded family, else "Georgia".
QString first_available_font(const QString& preferred = QStringLiteral("EB Garamond"));

// Writes the template, named "default", to "default.json" in the user's styles folder when no
// styles folder holds one. Never fails: a style that cannot be written is logged.
void ensure_default_style_file();
