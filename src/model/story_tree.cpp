/*
 * Converts books, acts and chapters to JSON records and back. Writing and reading both recurse
 * down the tree: each level handles its own fields through write_node or read_node and passes its
 * child list to the shared-record helpers. books_record produces the same nesting but lets the
 * caller make each scene's record. The child keys "acts", "chapters" and "scenes" appear in
 * to_dict, from_dict and books_record and must agree in all three.
 */
#include "model/story_tree.h"

namespace {

// The three levels share one record shape: name, id, summary and the list of children.
template <typename Node>
ordered_json write_node(const Node& node, const char* children_key, ordered_json children)
{
    // ordered_json keeps insertion order, so these assignments fix the order of the keys in the
    // record.
    ordered_json d;
    d["name"] = node.name;
    d["id"] = node.id;
    d["summary"] = node.summary;
    d[children_key] = std::move(children);
    return d;
}

template <typename Node>
std::shared_ptr<Node> read_node(const ordered_json& d, const char* record)
{
    require_key(d, "name", record);
    auto node = std::make_shared<Node>(json_string(d, "name"));
    // Replaces the fresh id that the constructor's default initialiser gave the node.
    node->id = read_id(d);
    node->summary = json_string(d, "summary");
    return node;
}

}  // namespace

// `collapsed` is not written, so a chapter read back starts with it false.
ordered_json Chapter::to_dict() const { return write_node(*this, "scenes", write_shared_records(scenes)); }

std::shared_ptr<Chapter> Chapter::from_dict(const ordered_json& d)
{
    auto chapter = read_node<Chapter>(d, "chapter");
    chapter->scenes = read_shared_records<Scene>(d, "scenes");
    return chapter;
}

ordered_json Act::to_dict() const { return write_node(*this, "chapters", write_shared_records(chapters)); }

std::shared_ptr<Act> Act::from_dict(const ordered_json& d)
{
    auto act = read_node<Act>(d, "act");
    act->chapters = read_shared_records<Chapter>(d, "chapters");
    return act;
}

ordered_json Book::to_dict() const { return write_node(*this, "acts", write_shared_records(acts)); }

std::shared_ptr<Book> Book::from_dict(const ordered_json& d)
{
    auto book = read_node<Book>(d, "book");
    book->acts = read_shared_records<Act>(d, "acts");
    return book;
}

ordered_json books_record(const QList<std::shared_ptr<Book>>& books, const SceneRecord& scene_record)
{
    // Built from the bottom up, since each lambda captures the one for the level below by
    // reference.
    const auto chapter_record = [&](const std::shared_ptr<Chapter>& chapter) {
        return write_node(*chapter, "scenes", write_shared_records(chapter->scenes, scene_record));
    };
    const auto act_record = [&](const std::shared_ptr<Act>& act) {
        return write_node(*act, "chapters", write_shared_records(act->chapters, chapter_record));
    };
    return write_shared_records(books, [&](const std::shared_ptr<Book>& book) {
        return write_node(*book, "acts", write_shared_records(book->acts, act_record));
    });
}
