// One object of the story tree as the outliner and the tabs pass it around: a book, act,
// chapter or scene, shared with the project's lists and compared by identity.
#pragma once

#include "model/held_object.h"
#include "model/story_tree.h"

#include <QMetaType>

#include <variant>

using OutlineObject = std::variant<std::monostate, std::shared_ptr<Book>, std::shared_ptr<Act>,
                                   std::shared_ptr<Chapter>, std::shared_ptr<Scene>>;

// The object's address, for identity comparisons; null for no object.
inline const void* identity(const OutlineObject& object) { return held_address(object); }

inline bool same_object(const OutlineObject& a, const OutlineObject& b)
{
    return identity(a) != nullptr && identity(a) == identity(b);
}

// "Book", "Act", "Chapter", "Scene", or empty for no object: the model's own level names.
QString outline_type_name(const OutlineObject& object);
QString outline_name(const OutlineObject& object);
QString outline_id(const OutlineObject& object);
void set_outline_name(const OutlineObject& object, const QString& name);
QString outline_summary(const OutlineObject& object);
void set_outline_summary(const OutlineObject& object, const QString& summary);
// A new object of a level with a new id; no object for any other type name.
OutlineObject new_outline_object(const QString& type, const QString& name);
// The level of the object's children: books at the top level (no object), then acts, chapters
// and scenes; empty for a scene, which holds none.
QString outline_child_type(const OutlineObject& parent);
// The object's children in order: a book's acts, an act's chapters, a chapter's scenes.
QList<OutlineObject> outline_children(const OutlineObject& object);

Q_DECLARE_METATYPE(OutlineObject)
