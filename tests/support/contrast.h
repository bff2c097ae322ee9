// The contrast ratio of two colours as readability guidelines define it, and its measure on a
// rendered picture, for the tests that check text and icons stand out from what they are drawn on.
#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>

#include <algorithm>
#include <cmath>

// The least contrast of text, and of icons and other marks a user must make out.
inline constexpr double TEXT_CONTRAST = 4.5;
inline constexpr double ICON_CONTRAST = 3.0;

inline double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent colour as it shows laid over an opaque one.
inline QColor over(const QColor& colour, const QColor& under)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * a + under.redF() * (1 - a), colour.greenF() * a + under.greenF() * (1 - a),
                            colour.blueF() * a + under.blueF() * (1 - a));
}

// The colours of a part of a picture, by how many pixels have each.
inline QHash<QRgb, int> colour_counts(const QImage& picture, const QRect& part)
{
    QHash<QRgb, int> counts;
    const QRect inside = part.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    return counts;
}

// The most common colour: what a label or icon is drawn over.
inline QColor background_of(const QImage& picture, const QRect& part)
{
    const QHash<QRgb, int> counts = colour_counts(picture, part);
    QRgb most = 0;
    int most_count = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most_count)
            std::tie(most, most_count) = std::pair(it.key(), it.value());
    return QColor(most);
}

// The part's colour most distinct from its background, of those covering a few pixels at least:
// what its text or icon is drawn in (antialiased edges only come closer to the background).
inline QColor most_distinct_colour(const QImage& picture, const QRect& part)
{
    const QColor background = background_of(picture, part);
    QColor best = background;
    const QHash<QRgb, int> counts = colour_counts(picture, part);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= 3 && contrast(QColor(it.key()), background) > contrast(best, background))
            best = QColor(it.key());
    return best;
}

// The contrast of what a part's text or icon is drawn in against its background.
inline double drawn_contrast(const QImage& picture, const QRect& part)
{
    return contrast(most_distinct_colour(picture, part), background_of(picture, part));
}

// The colour an icon is drawn in, as the widget shows it: the most common colour of its shape,
// at the opacity of the shape's solid inside (its edges are antialiased).
inline QColor icon_colour(const QIcon& icon, QSize size, QIcon::Mode mode, QIcon::State state)
{
    const QImage image = icon.pixmap(size, 1.0, mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    int opacity = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            opacity = std::max(opacity, qAlpha(pixel));
            if (qAlpha(pixel) >= 64)
                ++counts[pixel | 0xff000000u];
        }
    }
    QRgb most = 0;
    int most_count = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most_count)
            std::tie(most, most_count) = std::pair(it.key(), it.value());
    QColor colour(most);
    colour.setAlpha(opacity);
    return colour;
}
