// Lookups of cards, work boxes, scenes, chapters and parents in the open project, by id or by
// object, in the order every board searches: the scenes in tree order (books, acts, chapters,
// scenes), then the work boxes, then the loose cards.
#pragma once

#include "model/card_container.h"
#include "model/story_object.h"

// A card and the container that holds it; no card when none has the id.
struct FoundCard {
    std::shared_ptr<Card> card;
    CardContainer container;
    explicit operator bool() const { return card != nullptr; }
};

// Ids compare as text.
FoundCard find_card_by_id(const Project& project, const QString& card_id);
std::shared_ptr<WorkBox> find_workbox_by_id(const Project& project, const QString& box_id);
// The scene and its chapter; two empty values when no scene has the id.
std::pair<std::shared_ptr<Scene>, std::shared_ptr<Chapter>> _find_scene_and_chapter(const Project& project,
                                                                                    const QString& scene_id);
std::pair<std::shared_ptr<Chapter>, std::shared_ptr<Act>> _find_chapter_and_act(const Project& project,
                                                                                const QString& chapter_id);
// The one card list that holds both cards, or none.
std::optional<CardContainer> _planner_shared_card_container(const Project& project, const std::shared_ptr<Card>& a,
                                                            const std::shared_ptr<Card>& b);

// The object one level up: a card's scene (none for work-box and loose cards), a scene's chapter,
// a chapter's act, an act's book; none when the object is not in the project.
StoryObject story_parent_of(const Project& project, const StoryObject& object);
// Whether the object is still part of the project (cards in any container).
bool is_in_project(const Project& project, const StoryObject& object);

// Every tag of every card (scenes, work boxes, loose cards), each once, in ascending order.
QStringList all_card_tags(const Project& project);
// The same for the cards of the given containers only.
QStringList card_tags_in(const Project& project, const QList<CardContainer>& containers);

// The cards' ids in project order: the scenes' cards in tree order, then the work boxes', then
// the loose cards; cards found nowhere follow in the given order; each id once.
QStringList card_ids_in_project_order(const Project& project, const QList<std::shared_ptr<Card>>& cards);
