// Final Draft note colours and the card colour themes: an imported note becomes a card of the
// nearest theme, an exported card a note of its theme's background.
#pragma once

#include <QString>

// The index (0 to 9) of the card theme whose background is nearest by the redmean distance,
// the lowest on a tie; 0 for text that is no colour. Takes Final Draft's 48-bit "#RRRRGGGGBBBB"
// and ordinary "#RRGGBB".
int fd_color_to_theme(const QString& colour);

// The theme's background as a Final Draft colour, each 8-bit channel written twice
// ("#e7c990" gives "#E7E7C9C99090"); an index outside the themes counts as 0.
QString theme_to_fd_color(int theme);
