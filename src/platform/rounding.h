// Rounding as the project's file formats and layouts expect it: halves go to the even
// neighbour, so 130.5 gives 130 and 131.5 gives 132 (Qt's qRound sends halves away from zero).
#pragma once

#include <cmath>

// Uses the default floating-point environment, whose rounding mode is to-nearest-even.
inline double round_half_even(double value) { return std::nearbyint(value); }

inline int round_half_even_int(double value) { return static_cast<int>(std::nearbyint(value)); }

// `value` to `decimals` places, halves of the last place to the even neighbour.
inline double round_half_even(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}
