/*
 * Resolves a container to the list of cards it stands for and, in the other direction, searches
 * the project for the container that holds a card. The lists are handed out by reference, so a
 * change made through one changes the project itself.
 */
#include "model/card_container.h"

#include "model/held_object.h"

#include <algorithm>

QList<std::shared_ptr<Card>>& card_list(Project& project, const CardContainer& container)
{
    // The second test lets a variant that holds a null scene fall through to the loose cards
    // instead of being dereferenced.
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&container); scene && *scene)
        return (*scene)->cards;
    if (const auto* box = std::get_if<std::shared_ptr<WorkBox>>(&container); box && *box)
        return (*box)->cards;
    return project.uncategorized_cards;
}

const QList<std::shared_ptr<Card>>& card_list(const Project& project, const CardContainer& container)
{
    // Only the lookup is shared; the list handed out stays read-only.
    return card_list(const_cast<Project&>(project), container);
}

bool same_container(const CardContainer& a, const CardContainer& b) { return held_address(a) == held_address(b); }

QList<CardContainer> distinct_containers(const QList<CardContainer>& containers)
{
    QList<CardContainer> distinct;
    for (const CardContainer& container : containers) {
        // Compares with the containers kept so far: of scene A, loose cards, scene A, the third
        // matches the first and is dropped.
        const bool seen = std::any_of(distinct.cbegin(), distinct.cend(),
                                      [&](const CardContainer& kept) { return same_container(kept, container); });
        if (!seen)
            distinct.append(container);
    }
    return distinct;
}

std::optional<CardContainer> find_card_container(const Project& project, const std::shared_ptr<Card>& card)
{
    for (const auto& scene : project.get_flat_scenes())
        if (scene->cards.contains(card))
            return scene;
    for (const auto& box : project.work_boxes)
        if (box->cards.contains(card))
            return box;
    if (project.uncategorized_cards.contains(card))
        return LOOSE_CARDS;
    return std::nullopt;
}
