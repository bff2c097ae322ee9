// Points around a centre as the map's layout places them: an angle in radians, clockwise on screen
// from the positive x axis, and a distance.
#pragma once

#include <QPointF>

#include <cmath>

inline QPointF polar(double angle, double distance)
{
    return {std::cos(angle) * distance, std::sin(angle) * distance};
}
