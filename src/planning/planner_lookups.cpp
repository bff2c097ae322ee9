/*
 * Finds cards, boxes, scenes, chapters and parents by walking the project again on each call; no
 * index is kept here that an edit would have to update. The searches over all cards loop over what
 * card_lists gathers, so changing its order changes which duplicate id wins and how ids are
 * sorted. Scene and chapter lookups walk the story tree instead, and the parent and membership
 * questions build on them.
 */
#include "planning/planner_lookups.h"

#include "model/story_walk.h"

#include <QSet>

namespace {

// Every card list in search order, with its container.
QList<std::pair<CardContainer, const QList<std::shared_ptr<Card>>*>> card_lists(const Project& project)
{
    // The pointers lead into the project's own lists, not to copies, so use the result before
    // anything adds or removes scenes, boxes or cards.
    QList<std::pair<CardContainer, const QList<std::shared_ptr<Card>>*>> lists;
    for (const auto& scene : project.get_flat_scenes())
        lists.append({scene, &scene->cards});
    for (const auto& box : project.work_boxes)
        lists.append({box, &box->cards});
    lists.append({LOOSE_CARDS, &project.uncategorized_cards});
    return lists;
}

QStringList _sorted_tags_of(const QList<const QList<std::shared_ptr<Card>>*>& lists)
{
    // The set drops repeated tags but has no fixed order, hence the sort: cards tagged b, a and a,
    // plus an empty tag, give a, b.
    QSet<QString> tags;
    for (const auto* cards : lists)
        for (const auto& card : *cards)
            for (const QString& tag : card->tags)
                if (!tag.isEmpty())
                    tags.insert(tag);
    QStringList sorted(tags.cbegin(), tags.cend());
    sorted.sort();
    return sorted;
}

}  // namespace

FoundCard find_card_by_id(const Project& project, const QString& card_id)
{
    // The first match in search order wins; without one, the empty result tests false.
    for (const auto& [container, cards] : card_lists(project))
        for (const auto& card : *cards)
            if (card->id == card_id)
                return {card, container};
    return {};
}

QStringList all_card_tags(const Project& project)
{
    QList<const QList<std::shared_ptr<Card>>*> lists;
    for (const auto& [container, cards] : card_lists(project))
        lists.append(cards);
    return _sorted_tags_of(lists);
}

QStringList card_tags_in(const Project& project, const QList<CardContainer>& containers)
{
    QList<const QList<std::shared_ptr<Card>>*> lists;
    // The list's address is kept beyond this loop step. A container named twice does no harm, as
    // the tag set merges repeats.
    for (const CardContainer& container : containers)
        lists.append(&card_list(project, container));
    return _sorted_tags_of(lists);
}

std::shared_ptr<WorkBox> find_workbox_by_id(const Project& project, const QString& box_id)
{
    for (const auto& box : project.work_boxes)
        if (box->id == box_id)
            return box;
    return nullptr;
}

std::pair<std::shared_ptr<Scene>, std::shared_ptr<Chapter>> _find_scene_and_chapter(const Project& project,
                                                                                    const QString& scene_id)
{
    std::pair<std::shared_ptr<Scene>, std::shared_ptr<Chapter>> found;
    // The walk hands over one chapter at a time, so the match leaves through the captured pair,
    // which is filled in one go and never holds a scene without its chapter.
    for_each_chapter(project.books, [&](const auto&, const auto&, const auto& chapter) {
        for (const auto& scene : chapter->scenes)
            if (scene->id == scene_id) {
                found = {scene, chapter};
                return true;
            }
        return false;
    });
    return found;
}

std::pair<std::shared_ptr<Chapter>, std::shared_ptr<Act>> _find_chapter_and_act(const Project& project,
                                                                                const QString& chapter_id)
{
    std::pair<std::shared_ptr<Chapter>, std::shared_ptr<Act>> found;
    for_each_chapter(project.books, [&](const auto&, const auto& act, const auto& chapter) {
        if (chapter->id != chapter_id)
            return false;
        found = {chapter, act};
        return true;
    });
    return found;
}

std::optional<CardContainer> _planner_shared_card_container(const Project& project, const std::shared_ptr<Card>& a,
                                                            const std::shared_ptr<Card>& b)
{
    // Cards are compared by pointer here, so a copy with the same id does not count.
    for (const auto& [container, cards] : card_lists(project))
        if (cards->contains(a) && cards->contains(b))
            return container;
    return std::nullopt;
}

// Scenes and chapters are looked up by id, acts by pointer. A book, or an act no book holds, falls
// through to the empty object at the end.
StoryObject story_parent_of(const Project& project, const StoryObject& object)
{
    if (const auto* card = std::get_if<std::shared_ptr<Card>>(&object)) {
        const std::optional<CardContainer> container = find_card_container(project, *card);
        const auto* scene = container ? std::get_if<std::shared_ptr<Scene>>(&*container) : nullptr;
        return scene ? StoryObject(*scene) : StoryObject();
    }
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return _find_scene_and_chapter(project, (*scene)->id).second;
    if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object))
        return _find_chapter_and_act(project, (*chapter)->id).second;
    if (const auto* act = std::get_if<std::shared_ptr<Act>>(&object))
        for (const auto& book : project.books)
            if (book->acts.contains(*act))
                return book;
    return {};
}

bool is_in_project(const Project& project, const StoryObject& object)
{
    // Cards and books are checked directly because a missing parent proves nothing for them: a
    // loose card has no scene above it, and a book has no parent at all.
    if (const auto* card = std::get_if<std::shared_ptr<Card>>(&object))
        return find_card_container(project, *card).has_value();
    if (const auto* book = std::get_if<std::shared_ptr<Book>>(&object))
        return project.books.contains(*book);
    return is_story_object(story_parent_of(project, object));
}

QStringList card_ids_in_project_order(const Project& project, const QList<std::shared_ptr<Card>>& cards)
{
    // Two passes: the first follows project order, the second adds what the first did not meet.
    // For c, x, a, with a in a scene, c in a work box and x nowhere, the result is a, c, x.
    QStringList ids;
    QSet<const Card*> wanted;
    for (const auto& card : cards)
        wanted.insert(card.get());
    for (const auto& [container, list] : card_lists(project))
        for (const auto& card : *list)
            if (wanted.contains(card.get()) && !ids.contains(card->id))
                ids.append(card->id);
    for (const auto& card : cards)
        if (!ids.contains(card->id))
            ids.append(card->id);
    return ids;
}
