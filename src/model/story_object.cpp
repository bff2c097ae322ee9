/*
 * Gives books, acts, chapters, scenes and cards one set of operations by visiting whichever
 * pointer the variant holds. Differences between kinds are settled at compile time: the
 * children_list overloads say which kinds have children, and HasChildren makes the other functions
 * follow them. Nodes are shared, not copied, so a change made through a result reaches each holder
 * of that node.
 */
#include "model/story_object.h"

#include "model/held_object.h"

namespace {

// The child list of each level that has one.
QList<std::shared_ptr<Act>>& children_list(Book& book) { return book.acts; }
QList<std::shared_ptr<Chapter>>& children_list(Act& act) { return act.chapters; }
QList<std::shared_ptr<Scene>>& children_list(Chapter& chapter) { return chapter.scenes; }
QList<std::shared_ptr<Card>>& children_list(Scene& scene) { return scene.cards; }

// Card has no children_list overload and so fails this test. The overloads must be declared above
// it: argument-dependent lookup would not find later ones in this unnamed namespace.
template <typename Node>
concept HasChildren = requires(Node& node)
{
    children_list(node);
};

}  // namespace

const void* story_identity(const StoryObject& object) { return held_address(object); }

QString _level_of_model(const StoryObject& object)
{
    // Indexed by the variant's alternative, so the order must follow StoryObject. Index 0 is the
    // empty state, hence the second "Book"; a scene has index 4.
    static const char* const NAMES[]{"Book", "Book", "Act", "Chapter", "Scene", "Card"};
    return QString::fromLatin1(NAMES[object.index()]);
}

QString child_level_of(const QString& level)
{
    const qsizetype index = LEVELS.indexOf(level);
    // Without the check an unknown name, at index -1, would yield "Book". Past "Card", value() is
    // out of range and returns an empty string.
    return index >= 0 ? LEVELS.value(index + 1) : QString();
}

QString story_id(const StoryObject& object)
{
    return visit_held<QString>(object, {}, [](const auto& held) { return held.id; });
}

QString story_name(const StoryObject& object)
{
    return visit_held<QString>(object, {}, [](const auto& held) {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, Card>)
            return QString();
        else
            return held.name;
    });
}

// The pointer leads into the node itself: writing through it changes the summary, and it is valid
// only while the node lives.
QString* story_summary(const StoryObject& object)
{
    return visit_held<QString*>(object, nullptr, [](auto& held) -> QString* {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, Card>)
            return nullptr;
        else
            return &held.summary;
    });
}

QList<StoryObject> _children_attr_of(const StoryObject& object)
{
    return visit_held<QList<StoryObject>>(object, {}, [](auto& held) {
        // This is a new list of shared pointers; adding to it or reordering it leaves the parent
        // alone until set_children_of is called.
        QList<StoryObject> children;
        if constexpr (HasChildren<std::decay_t<decltype(held)>>)
            for (const auto& child : children_list(held))
                children.append(child);
        return children;
    });
}

void set_children_of(const StoryObject& parent, const QList<StoryObject>& children)
{
    for_held(parent, [&](auto& held) {
        if constexpr (HasChildren<std::decay_t<decltype(held)>>) {
            auto& list = children_list(held);
            using Pointer = typename std::decay_t<decltype(list)>::value_type;
            // Nodes that are also in `children` survive the clearing, because that list holds its
            // own shared pointers. An empty `children` leaves the parent with none.
            list.clear();
            for (const StoryObject& child : children)
                if (const auto* pointer = std::get_if<Pointer>(&child))
                    list.append(*pointer);
        }
    });
}

StoryObject story_object_from(const OutlineObject& object)
{
    return std::visit([](const auto& held) -> StoryObject { return held; }, object);
}

OutlineObject outline_object_from(const StoryObject& object)
{
    return std::visit(
        [](const auto& held) -> OutlineObject {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::shared_ptr<Card>>)
                return {};
            else
                return held;
        },
        object);
}
