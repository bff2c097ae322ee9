// Any object the boards and the mind map point at: a book, act, chapter, scene or card, shared
// with the project's lists and compared by identity. The mind map's level names and child lists
// are worked out here once for all of them.
#pragma once

#include "model/outline_object.h"

#include <QStringList>

#include <variant>

using StoryObject = std::variant<std::monostate, std::shared_ptr<Book>, std::shared_ptr<Act>, std::shared_ptr<Chapter>,
                                 std::shared_ptr<Scene>, std::shared_ptr<Card>>;

// The mind map's levels, top down.
inline const QStringList LEVELS{QStringLiteral("Book"), QStringLiteral("Act"), QStringLiteral("Chapter"),
                                QStringLiteral("Scene"), QStringLiteral("Card")};

// The object's address, for identity comparisons; null for no object.
const void* story_identity(const StoryObject& object);
inline bool same_story_object(const StoryObject& a, const StoryObject& b)
{
    return story_identity(a) != nullptr && story_identity(a) == story_identity(b);
}
inline bool is_story_object(const StoryObject& object) { return story_identity(object) != nullptr; }

// "Book", "Act", "Chapter", "Scene" or "Card" by the object's kind; anything else counts as "Book".
QString _level_of_model(const StoryObject& object);
// The level below `level` in LEVELS; empty after "Card" and for unknown names.
QString child_level_of(const QString& level);

QString story_id(const StoryObject& object);
// Cards have no name: empty for them and for no object.
QString story_name(const StoryObject& object);
// The summary of a book, act, chapter or scene; nullptr for cards and no object.
QString* story_summary(const StoryObject& object);

// A book's acts, an act's chapters, a chapter's scenes, a scene's cards; none for a card.
QList<StoryObject> _children_attr_of(const StoryObject& object);
// Replaces the parent's child list; entries of another kind than the parent holds are skipped.
void set_children_of(const StoryObject& parent, const QList<StoryObject>& children);

StoryObject story_object_from(const OutlineObject& object);
// The outliner's view of the object; cards have no row there and give no object.
OutlineObject outline_object_from(const StoryObject& object);
