#include "model/story_tree.h"

namespace {

// The three levels share one record shape: name, id, summary and the list of children.
template <typename Node>
ordered_json write_node(const Node& node, const char* children_key, const auto& children)
{
    ordered_json d;
    d["name"] = node.name;
    d["id"] = node.id;
    d["summary"] = node.summary;
    d[children_key] = write_shared_records(children);
    return d;
}

template <typename Node>
std::shared_ptr<Node> read_node(const ordered_json& d, const char* record)
{
    require_key(d, "name", record);
    auto node = std::make_shared<Node>(json_string(d, "name"));
    node->id = read_id(d);
    node->summary = json_string(d, "summary");
    return node;
}

}  // namespace

ordered_json Chapter::to_dict() const { return write_node(*this, "scenes", scenes); }

std::shared_ptr<Chapter> Chapter::from_dict(const ordered_json& d)
{
    auto chapter = read_node<Chapter>(d, "chapter");
    chapter->scenes = read_shared_records<Scene>(d, "scenes");
    return chapter;
}

ordered_json Act::to_dict() const { return write_node(*this, "chapters", chapters); }

std::shared_ptr<Act> Act::from_dict(const ordered_json& d)
{
    auto act = read_node<Act>(d, "act");
    act->chapters = read_shared_records<Chapter>(d, "chapters");
    return act;
}

ordered_json Book::to_dict() const { return write_node(*this, "acts", acts); }

std::shared_ptr<Book> Book::from_dict(const ordered_json& d)
{
    auto book = read_node<Book>(d, "book");
    book->acts = read_shared_records<Act>(d, "acts");
    return book;
}
