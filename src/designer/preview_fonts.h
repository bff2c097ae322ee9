// The font files behind the designer's page previews: every family of the book and screenplay
// font tables registered with the application's font database, a family at most once per run.
// Registering them all at once holds the window for a noticeable time, so the designer loads them
// a few files per turn in the background, and a view that needs them finishes the rest at once.
// GUI thread only.
#pragma once

#include "model/font_tables.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

inline const QString BOOK_FONT_CATEGORY = QStringLiteral("book");
inline const QString SCREENPLAY_FONT_CATEGORY = QStringLiteral("screenplay");

// Variant ("regular", "bold", …) -> the family the font database gave its file, none when the
// file could not be registered.
using PreviewVariants = QMap<QString, std::optional<QString>>;

// The families done so far in a category ("book" or "screenplay"), by display family.
const QMap<QString, PreviewVariants>& preview_font_families(const QString& category);

// Registers the file at the path relative to the asset tree and returns the first family the font
// database reports; none, with a warning, when the file is missing, refused or names no family.
std::optional<QString> _register_preview_font_file(const QString& rel_path);
// Registers the category's variants of a family from `faces`, once per (category, family).
void _load_one_preview_family(const QString& category, const QString& display_name, const FontFaces& faces);

// Queues every book family, then every screenplay family, not done yet, and registers their files
// in turns of about `budget_ms` (at least one file each) with `interval_ms` between turns, the
// first turn from the event loop; then calls `on_done`. With nothing left to do, `on_done` runs at
// once.
inline constexpr double PREVIEW_FONT_TURN_MS = 15.0;
void load_preview_fonts_in_turns(double budget_ms = PREVIEW_FONT_TURN_MS, int interval_ms = 30,
                                 std::function<void()> on_done = {});
// Loads every family not done yet, now.
void ensure_preview_fonts_loaded();

// The registered family of that variant of a display family, else that of its regular variant,
// else none.
std::optional<QString> preview_family_for(const QString& category, const QString& display_name,
                                          const QString& variant = QStringLiteral("regular"));
