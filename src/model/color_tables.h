// The colours cards and timeline strips are painted with, addressed by a colour theme index 0 to 9;
// the same under the light and the dark interface theme. Hex strings, ready for QColor.
#pragma once

#include <array>

struct CardTheme {
    const char* bg;      // card background
    const char* text;    // text colour
    const char* border;  // border colour
};

// Each text colour is its border's hue deepened until it reads at 4.5:1 on the card.
inline constexpr std::array<CardTheme, 10> themes{{
    {"#e7c990", "#704f36", "#8e6444"},
    {"#c79ea1", "#503349", "#6c4562"},
    {"#cce1d5", "#236a5d", "#2c8474"},
    {"#f2e8a3", "#93581f", "#ab6624"},
    {"#96bca7", "#0c5022", "#106a2d"},
    {"#94b0ba", "#1e444e", "#2b606e"},
    {"#d38975", "#4b2929", "#713e3e"},
    {"#b0c07b", "#26522c", "#27532d"},
    {"#a58b7a", "#31261e", "#574436"},
    {"#f0cfda", "#6e5567", "#775c6f"},
}};

// The card colours of theme `index`; those of theme 0 for an index out of range.
inline const CardTheme& card_theme(int index)
{
    return index >= 0 && index < int(themes.size()) ? themes[size_t(index)] : themes[0];
}

struct TimeTheme {
    const char* bg;          // lane background
    const char* grid_lines;  // grid lines, the header's accent stripe and the tint of its pills
    const char* text;        // strip name
    const char* swatch;      // the colour shown in the theme picker
    const char* header_bg;   // strip header background
};

inline constexpr std::array<TimeTheme, 10> time_themes{{
    {"#fafafa", "#b4b4b4", "#4a4a4a", "#cdcdcd", "#e8e8e8"},
    {"#f6ece4", "#e2b592", "#5a4538", "#ebc6a8", "#f1ddca"},
    {"#f5f4e5", "#dacd84", "#56522e", "#e6dba1", "#ecdfb8"},
    {"#ecf3ea", "#9bc78e", "#42563b", "#b6d6ac", "#dfeddb"},
    {"#e3edec", "#a1c8c5", "#3e5453", "#bdd8d6", "#d4e6e4"},
    {"#e2e9ee", "#a1bace", "#3d4c58", "#bccddc", "#d2dee8"},
    {"#ebeaf2", "#a29cc7", "#3f3b54", "#bfb9d8", "#dad7e8"},
    {"#f0ebf1", "#d0bad2", "#544658", "#e0cde3", "#e8d9ea"},
    {"#efe3e3", "#dfa5a5", "#5c3d3d", "#ebbcbc", "#ecd1d1"},
    {"#ededed", "#929292", "#3e3e3e", "#bababa", "#dadada"},
}};
