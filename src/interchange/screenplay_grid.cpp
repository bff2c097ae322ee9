/*
 * Measures a font into the column grid, keeping the fallback width or height where the font
 * reports none; stored text uses one fixed pixel size.
 */
#include "interchange/screenplay_grid.h"

#include <QFontMetricsF>

ScreenplayGrid ScreenplayGrid::of_font(const QFont& font)
{
    const QFontMetricsF metrics(font);
    ScreenplayGrid grid;
    if (metrics.averageCharWidth() > 0)
        grid.char_width = metrics.averageCharWidth();
    if (metrics.lineSpacing() > 0)
        grid.line_height = metrics.lineSpacing();
    return grid;
}

ScreenplayGrid ScreenplayGrid::stored(QFont font)
{
    font.setPixelSize(STORED_PIXEL_SIZE);
    return of_font(font);
}
