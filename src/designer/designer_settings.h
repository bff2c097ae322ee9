// The two application settings the designer reads straight from the settings file, so that a
// designer part needs no window to ask: each falls back to its default on any failure.
#pragma once

#include <QString>

inline constexpr int DEFAULT_WORDS_PER_PAGE = 250;
inline constexpr int DEFAULT_GALLERY_MAX_IMPORT_WIDTH = 800;

// "app_settings.json" in the data folder.
QString designer_settings_path();

// `words_per_page` as a whole number; 250 when the file, the key or a positive whole number is
// missing (a page estimate divides by it).
int get_words_per_page(const QString& settings_path = designer_settings_path());
// `gallery_max_import_width` as a whole number, at least 1; 800 when the file or the key is
// missing or holds no whole number.
int get_gallery_max_import_width(const QString& settings_path = designer_settings_path());
