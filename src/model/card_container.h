// Where a card lives: a scene's cards, a work box's cards, or (no container) the project's loose
// cards. Every card is in exactly one container. A container holding a null pointer counts as the
// loose cards.
#pragma once

#include "model/project.h"

#include <variant>

using CardContainer = std::variant<std::monostate, std::shared_ptr<Scene>, std::shared_ptr<WorkBox>>;

inline const CardContainer LOOSE_CARDS{};

// The container's list of cards (the loose cards for no container).
QList<std::shared_ptr<Card>>& card_list(Project& project, const CardContainer& container);
const QList<std::shared_ptr<Card>>& card_list(const Project& project, const CardContainer& container);

// Containers are the same when they are the same object; two loose-card containers are the same.
bool same_container(const CardContainer& a, const CardContainer& b);

// The containers without repeats, in first-seen order (the loose cards once).
QList<CardContainer> distinct_containers(const QList<CardContainer>& containers);

// The container holding the card (searched by identity in scenes, work boxes, loose cards), or
// no value when the card is nowhere.
std::optional<CardContainer> find_card_container(const Project& project, const std::shared_ptr<Card>& card);
