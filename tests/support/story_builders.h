// Small stories for tests: chapters, acts and cards built from names, and story objects found by
// their names (cards by their text) wherever they are in a project.
#pragma once

#include "model/card_container.h"
#include "model/project.h"
#include "model/story_walk.h"

#include <QStringList>

inline std::shared_ptr<Chapter> story_chapter(const char* name, const QStringList& scenes)
{
    auto chapter = std::make_shared<Chapter>(QString::fromUtf8(name));
    for (const QString& scene : scenes)
        chapter->scenes.append(std::make_shared<Scene>(scene));
    return chapter;
}

inline std::shared_ptr<Act> story_act(const char* name, const QList<std::shared_ptr<Chapter>>& chapters)
{
    auto act = std::make_shared<Act>(QString::fromUtf8(name));
    act->chapters = chapters;
    return act;
}

// One card per text, the text as the card's text.
inline QList<std::shared_ptr<Card>> story_cards(const QStringList& texts)
{
    QList<std::shared_ptr<Card>> cards;
    for (const QString& text : texts)
        cards.append(std::make_shared<Card>(text));
    return cards;
}

// The card with this text in a scene, a work box or among the loose cards.
inline std::shared_ptr<Card> card_with_text(const Project& project, const QString& text)
{
    QList<std::shared_ptr<Card>> cards = project.get_all_cards() + project.uncategorized_cards;
    for (const auto& box : project.work_boxes)
        cards += box->cards;
    for (const auto& card : cards)
        if (card->text == text)
            return card;
    return nullptr;
}

inline std::shared_ptr<Act> find_act(const Project& project, const QString& name)
{
    std::shared_ptr<Act> found;
    for_each_act(project.books, [&](const auto&, const auto& act) {
        if (act->name == name)
            found = act;
        return found != nullptr;
    });
    return found;
}

inline std::shared_ptr<Chapter> find_chapter(const Project& project, const QString& name)
{
    std::shared_ptr<Chapter> found;
    for_each_chapter(project.books, [&](const auto&, const auto&, const auto& chapter) {
        if (chapter->name == name)
            found = chapter;
        return found != nullptr;
    });
    return found;
}

inline std::shared_ptr<Scene> find_scene(const Project& project, const QString& name)
{
    for (const auto& scene : project.get_flat_scenes())
        if (scene->name == name)
            return scene;
    return nullptr;
}

inline std::shared_ptr<WorkBox> find_box(const Project& project, const QString& name)
{
    for (const auto& box : project.work_boxes)
        if (box->name == name)
            return box;
    return nullptr;
}

// A scene's name, a work box's name, or anything else ("loose") for the loose cards.
inline CardContainer container_named(const Project& project, const QString& name)
{
    if (auto found = find_scene(project, name))
        return found;
    if (auto found = find_box(project, name))
        return found;
    return LOOSE_CARDS;
}

inline QStringList card_texts_in(const Project& project, const QString& container_name)
{
    QStringList texts;
    for (const auto& card : card_list(project, container_named(project, container_name)))
        texts << card->text;
    return texts;
}

template <typename Named>
QStringList names_of(const QList<std::shared_ptr<Named>>& objects)
{
    QStringList names;
    for (const auto& object : objects)
        names << object->name;
    return names;
}

// The project's work boxes in board order as "W1 W2^ W3", "^" marking a box stacked under the
// previous one.
inline QString work_box_board(const Project& project)
{
    QStringList names;
    for (const auto& box : project.work_boxes)
        names << box->name + (box->stack_with_previous ? QStringLiteral("^") : QString());
    return names.join(QLatin1Char(' '));
}
