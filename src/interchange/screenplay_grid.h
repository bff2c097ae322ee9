// The character grid that screenplay text is laid out on: every horizontal position is a whole
// number of columns times the column width of the grid's font, so a script keeps its shape at any
// zoom and in any of the monospaced screenplay fonts.
#pragma once

#include <QFont>

inline constexpr int SCENE_LEFT_CHARS = 0;
inline constexpr int ACTION_LEFT_CHARS = 0;
inline constexpr int CHARACTER_LEFT_CHARS = 22;
inline constexpr int DIALOGUE_LEFT_CHARS = 11;
inline constexpr int DIALOGUE_RIGHT_CHARS = 13;
inline constexpr int PARENTHETICAL_LEFT_CHARS = DIALOGUE_LEFT_CHARS + 4;
// The text width of a page.
inline constexpr int PAGE_WIDTH_CHARS = 60;

// Stored screenplay text keeps the grid of 12 pt on a 96 dpi screen. It is measured at a pixel
// size, so that text stored on one screen and at one zoom is recognised on any other.
inline constexpr int STORED_POINT_SIZE = 12;
inline constexpr int STORED_PIXEL_SIZE = 16;

// Used when a font cannot be measured.
inline constexpr double FALLBACK_CHAR_WIDTH = 10.0;
inline constexpr double FALLBACK_LINE_HEIGHT = 20.0;

struct ScreenplayGrid {
    double char_width = FALLBACK_CHAR_WIDTH;    // the font's average character width
    double line_height = FALLBACK_LINE_HEIGHT;  // the font's line spacing

    double scene_left_px() const { return SCENE_LEFT_CHARS * char_width; }
    double action_left_px() const { return ACTION_LEFT_CHARS * char_width; }
    double character_left_px() const { return CHARACTER_LEFT_CHARS * char_width; }
    double dialogue_left_px() const { return DIALOGUE_LEFT_CHARS * char_width; }
    double dialogue_right_px() const { return DIALOGUE_RIGHT_CHARS * char_width; }
    double parenthetical_left_px() const { return PARENTHETICAL_LEFT_CHARS * char_width; }
    double page_width_px() const { return PAGE_WIDTH_CHARS * char_width; }

    bool operator==(const ScreenplayGrid&) const = default;

    // The grid of `font` as the screen shows it.
    static ScreenplayGrid of_font(const QFont& font);
    // The grid stored text is written in: `font` at STORED_PIXEL_SIZE.
    static ScreenplayGrid stored(QFont font);
};
