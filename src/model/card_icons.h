// A card's icon: one of the pictures 1.png to 9.png of the folder card_icons, or none.
#pragma once

#include <QtGlobal>

#include <optional>

inline constexpr int CARD_ICON_COUNT = 9;

// The number as a card's icon; no value for a number that names no picture, so a damaged file
// can never send a view to another file name.
inline std::optional<int> card_icon_number(std::optional<qint64> number)
{
    // Through value_or: tested as `number && *number >= 1`, the optimiser compares an empty
    // optional's unset value too and only then its flag, a jump on memory never written.
    const qint64 value = number.value_or(0);
    if (value >= 1 && value <= CARD_ICON_COUNT)
        return int(value);
    return std::nullopt;
}
