// Lengths between the designer's scene units and the units a user types: "pt" (the scene's own
// unit, 72 to the inch), "mm", "in" and "px" at a given resolution. An unknown unit is taken as
// scene units.
#pragma once

#include <QString>

inline constexpr double MM_PER_INCH = 25.4;
inline constexpr double POINTS_PER_INCH = 72.0;  // the scene's unit
inline constexpr double MM_PER_POINT = MM_PER_INCH / POINTS_PER_INCH;

inline double _to_px(double value, const QString& unit, double dpi)
{
    if (unit == QLatin1String("mm"))
        return value * dpi / MM_PER_INCH;
    if (unit == QLatin1String("in"))
        return value * dpi;
    return value;
}

inline double _from_px(double px, const QString& unit, double dpi)
{
    if (unit == QLatin1String("mm"))
        return px * MM_PER_INCH / dpi;
    if (unit == QLatin1String("in"))
        return px / dpi;
    return px;
}
