// The variants that hold one shared model object or none (std::monostate first): the outline's
// objects, the boards' story objects and the card containers. Visiting the held object and taking
// its address for identity comparisons are written once for all of them.
#pragma once

#include <type_traits>
#include <variant>

// Runs `visit` on the held object and returns its result; `none` for no object or a null pointer.
template <typename Result, typename Variant, typename Visit>
Result visit_held(const Variant& object, Result none, Visit&& visit)
{
    return std::visit(
        [&](const auto& held) -> Result {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return none;
            else
                return held ? visit(*held) : none;
        },
        object);
}

// Runs `visit` on the held object; nothing for no object or a null pointer.
template <typename Variant, typename Visit>
void for_held(const Variant& object, Visit&& visit)
{
    std::visit(
        [&](const auto& held) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                if (held)
                    visit(*held);
        },
        object);
}

// The held object's address, for identity comparisons; null for no object.
template <typename Variant>
const void* held_address(const Variant& object)
{
    return visit_held<const void*>(object, nullptr, [](const auto& held) -> const void* { return &held; });
}
