/*
 * Reads, changes and creates story objects through a variant that holds a shared pointer to one
 * level, or nothing. Type names come from tables indexed by the variant's alternative, while
 * names, ids and summaries go through a generic lambda run on the held object. Copies of a variant
 * share that object, so a change made through one shows in the others.
 */
#include "model/outline_object.h"

QString outline_type_name(const OutlineObject& object)
{
    // Follows the order of alternatives in OutlineObject, with no object at index 0; reordering
    // them means reordering both tables.
    static const char* const NAMES[]{"", "Book", "Act", "Chapter", "Scene"};
    return QString::fromLatin1(NAMES[object.index()]);
}

QString outline_name(const OutlineObject& object)
{
    return visit_held<QString>(object, {}, [](const auto& held) { return held.name; });
}

QString outline_id(const OutlineObject& object)
{
    return visit_held<QString>(object, {}, [](const auto& held) { return held.id; });
}

void set_outline_name(const OutlineObject& object, const QString& name)
{
    // The const variant is no obstacle: the shared object behind its pointer changes, not the
    // variant.
    for_held(object, [&](auto& held) { held.name = name; });
}

QString outline_summary(const OutlineObject& object)
{
    return visit_held<QString>(object, {}, [](const auto& held) { return held.summary; });
}

void set_outline_summary(const OutlineObject& object, const QString& summary)
{
    for_held(object, [&](auto& held) { held.summary = summary; });
}

QString outline_child_type(const OutlineObject& parent)
{
    // Shifted one level down: an act has index 2 and gets "Chapter".
    static const char* const CHILD_TYPES[]{"Book", "Act", "Chapter", "Scene", ""};
    return QString::fromLatin1(CHILD_TYPES[parent.index()]);
}

OutlineObject new_outline_object(const QString& type, const QString& name)
{
    if (type == QLatin1String("Book"))
        return std::make_shared<Book>(name);
    if (type == QLatin1String("Act"))
        return std::make_shared<Act>(name);
    if (type == QLatin1String("Chapter"))
        return std::make_shared<Chapter>(name);
    if (type == QLatin1String("Scene"))
        return std::make_shared<Scene>(name);
    return {};
}

QList<OutlineObject> outline_children(const OutlineObject& object)
{
    // Stays empty for a scene or for no object, which match no branch below.
    QList<OutlineObject> children;
    if (const auto* book = std::get_if<std::shared_ptr<Book>>(&object))
        for (const auto& act : (*book)->acts)
            children.append(act);
    else if (const auto* act = std::get_if<std::shared_ptr<Act>>(&object))
        for (const auto& chapter : (*act)->chapters)
            children.append(chapter);
    else if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object))
        for (const auto& scene : (*chapter)->scenes)
            children.append(scene);
    return children;
}
