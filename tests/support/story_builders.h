// Small stories for tests: chapters, acts and cards built from names, and cards found by their
// text wherever they are in a project.
#pragma once

#include "model/project.h"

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
