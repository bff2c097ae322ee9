// The four numbered versions of a scene: slots 1 to 4 in memory, the texts "1" to "4" in files.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

// Sets the array's length as well as the range check, so raising it to 5 adds a slot everywhere
// the template is used.
inline constexpr int VERSION_SLOT_COUNT = 4;

inline bool is_version_slot(int slot) { return slot >= 1 && slot <= VERSION_SLOT_COUNT; }

template <typename T>
class VersionSlots {
public:
    VersionSlots() = default;
    explicit VersionSlots(const T& fill) { values_.fill(fill); }

    // Slot 1 reads element 0 and slot 4 element 3; slot 0 or 5 throws out_of_range instead of
    // touching a neighbour.
    T& operator[](int slot) { return values_.at(index(slot)); }
    const T& operator[](int slot) const { return values_.at(index(slot)); }

    // Iteration runs from slot 1 upwards and yields bare values, so a loop that needs the slot
    // must count from 1 itself.
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    bool operator==(const VersionSlots&) const = default;

private:
    static size_t index(int slot)
    {
        if (!is_version_slot(slot))
            throw std::out_of_range("version slot " + std::to_string(slot) + " is not 1 to 4");
        return size_t(slot - 1);
    }

    // The braces value-initialise the elements: a default-built set of int holds four zeros.
    std::array<T, VERSION_SLOT_COUNT> values_{};
};
