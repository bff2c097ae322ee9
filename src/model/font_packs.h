// Font packs: "fonts_*.txt" data files in the folder `fonts` of an asset root that add or
// replace font families and book size factors, and drop-cap designs under `fonts/caps`.
// A pack is data only; nothing in it is ever run.
#pragma once

#include "model/font_tables.h"

#include <QMap>
#include <QSet>

struct FontPackContents {
    FontTable book_fonts;
    FontTable screenplay_fonts;
    FontScaling scaling;
};

// The packs of one asset root, files in name order, later files replacing earlier entries.
// Never throws for a bad pack: each problem is logged and that file, assignment or entry skipped.
FontPackContents discover_font_packs(const QString& root);

// Copies every entry of `extras` into `target`, replacing namesakes in place; logs the names
// that were replaced under `label`.
void merge_into(FontTable& target, const FontTable& extras, const QString& label = QStringLiteral("fonts"));
void merge_into(FontScaling& target, const FontScaling& extras, const QString& label = QStringLiteral("fonts"));

// Merges the packs of every asset root in order into the tables, so the user's packs win.
void extend_with_font_packs(FontTables& tables);

// Label -> slug of the design folders under `fonts/caps` holding SVG files, skipping slugs in
// `existing_slugs`.
QMap<QString, QString> discover_drop_cap_packs(const QString& root, const QSet<QString>& existing_slugs);
// The same over every asset root; a design found in an earlier root is not listed again.
QMap<QString, QString> discover_drop_cap_packs_merged(const QSet<QString>& existing_slugs);

// "two_words--here_" -> "Two Words Here".
QString drop_cap_label(const QString& slug);
