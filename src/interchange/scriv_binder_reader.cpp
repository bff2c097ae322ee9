/*
 * Turns the text of a package's index into a ScrivBinder. parse_scrivx() parses the XML once, lets
 * read_items() walk the binder recursively, then fills the label, status and keyword tables
 * through read_table(). Nodes keep only the numeric ids of those tables, and an id is not checked
 * against its table here. Malformed details leave a default or skip an entry, while an item whose
 * UUID or file extension fails is_safe_package_name() is left out and counted.
 */
#include "interchange/scriv_binder_reader.h"

#include "interchange/scriv_format.h"
#include "interchange/xml_tree.h"
#include "platform/safe_paths.h"

#include <optional>

namespace {

// Accepts digits only, after trimming: "12" gives 12, while "-1" has a sign and gives none.
// toInt() must still agree, because 99999999999 passes the digit test but does not fit an int.
std::optional<int> whole_number(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed)
        if (!c.isDigit())
            return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString child_text(const XmlElement& element, QLatin1StringView name)
{
    const XmlElement* child = element.child(name);
    return child ? child->text.trimmed() : QString();
}

void read_meta_data(const XmlElement& meta, ScrivNode& node)
{
    // A missing or unreadable id leaves the node's default of 0.
    if (const auto label = whole_number(child_text(meta, scriv::LABEL_ID)))
        node.label_id = *label;
    if (const auto status = whole_number(child_text(meta, scriv::STATUS_ID)))
        node.status_id = *status;
    // Only an explicit "no", in any letter case, excludes the item; a missing element reads as an
    // empty string and so counts as included.
    node.include_in_compile = child_text(meta, scriv::INCLUDE_IN_COMPILE).toLower() != QLatin1String("no");
    node.file_extension = child_text(meta, scriv::FILE_EXTENSION);
    if (const XmlElement* keywords = meta.child(scriv::KEYWORDS))
        for (const XmlElement* keyword : keywords->children_named(scriv::KEYWORD_ID))
            if (const auto id = whole_number(keyword->text))
                node.keywords.append(*id);
}

// Keywords sit inside the metadata in current packages and beside it in some older ones.
void read_item_keywords(const XmlElement& item, ScrivNode& node)
{
    // Needs read_meta_data() to have run first: ids found there win, so a package with both lists
    // does not get them twice.
    if (!node.keywords.isEmpty())
        return;
    if (const XmlElement* keywords = item.child(scriv::KEYWORDS))
        for (const XmlElement* keyword : keywords->children_named(scriv::KEYWORD_ID))
            if (const auto id = whole_number(keyword->text))
                node.keywords.append(*id);
}

// The counter `unnamed` is shared by reference through the recursion, so placeholders stay
// distinct across levels: the first two items without an id become no-uuid-1 and no-uuid-2.
QList<ScrivNode> read_items(const XmlElement& parent, ScrivBinder& binder, int& unnamed)
{
    QList<ScrivNode> nodes;
    for (const XmlElement* item : parent.children_named(scriv::BINDER_ITEM)) {
        ScrivNode node;
        node.uuid = item->has_attribute(scriv::UUID) ? item->attribute(scriv::UUID) : item->attribute(scriv::LEGACY_ID);
        node.uuid = node.uuid.trimmed();
        if (node.uuid.isEmpty())
            node.uuid = QStringLiteral("no-uuid-%1").arg(++unnamed);  // never names a data folder
        if (item->has_attribute(scriv::TYPE) && !item->attribute(scriv::TYPE).trimmed().isEmpty())
            node.type = item->attribute(scriv::TYPE).trimmed();
        node.title = child_text(*item, scriv::TITLE);
        if (const XmlElement* meta = item->child(scriv::META_DATA))
            read_meta_data(*meta, node);
        read_item_keywords(*item, node);
        if (const XmlElement* bookmarks = item->child(scriv::BOOKMARKS))
            for (const XmlElement* bookmark : bookmarks->children_named(scriv::BOOKMARK))
                if (const QString target = bookmark->attribute(scriv::BINDER_UUID).trimmed(); !target.isEmpty())
                    node.bookmarks.append(target);
        // Checked before the children are read, so a refused item takes its whole subtree with it
        // yet adds just one to refused_items. An empty extension is allowed.
        if (!is_safe_package_name(node.uuid)
            || (!node.file_extension.isEmpty() && !is_safe_package_name(node.file_extension))) {
            ++binder.refused_items;
            continue;
        }
        if (const XmlElement* children = item->child(scriv::CHILDREN))
            node.children = read_items(*children, binder, unnamed);
        nodes.append(std::move(node));
    }
    return nodes;
}

// A missing table counts as empty, and an entry without a whole-number id is skipped. The callers
// insert into hashes, so of two entries with the same id the later one stays.
template <typename Read>
void read_table(const XmlElement* table, QLatin1StringView entry_name, Read&& read)
{
    if (!table)
        return;
    for (const XmlElement* entry : table->children_named(entry_name))
        if (const auto id = whole_number(entry->attribute(scriv::ID)))
            read(*id, *entry);
}

const XmlElement* path_child(const XmlElement& root, QLatin1StringView first, QLatin1StringView second)
{
    const XmlElement* outer = root.child(first);
    return outer ? outer->child(second) : nullptr;
}

}  // namespace

bool ScrivNode::is_folder() const
{
    return type == scriv::TYPE_DRAFT_FOLDER || type == scriv::TYPE_FOLDER || type == scriv::TYPE_RESEARCH_FOLDER
           || type == scriv::TYPE_TRASH_FOLDER;
}

// The ".." test looks anywhere in the name, so "a..b" is refused too.
bool is_safe_package_name(const QString& name)
{
    return is_plain_name(name) && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char('\\'));
}

ScrivBinder parse_scrivx(const QString& text)
{
    const XmlElement root = read_xml_tree(text.toUtf8());
    ScrivBinder binder;
    int unnamed = 0;
    if (const XmlElement* items = root.child(scriv::BINDER))
        binder.roots = read_items(*items, binder, unnamed);
    read_table(path_child(root, scriv::LABEL_SETTINGS, scriv::LABELS), scriv::LABEL,
               [&](int id, const XmlElement& label) {
                   binder.labels.insert(id, {label.text.trimmed(), label.attribute(scriv::COLOR)});
               });
    read_table(path_child(root, scriv::STATUS_SETTINGS, scriv::STATUS_ITEMS), scriv::STATUS,
               [&](int id, const XmlElement& status) { binder.statuses.insert(id, status.text.trimmed()); });
    read_table(root.child(scriv::KEYWORDS), scriv::KEYWORD, [&](int id, const XmlElement& keyword) {
        QString title = child_text(keyword, scriv::TITLE);
        // The title comes from the child element first, then the attribute, then the element's own
        // text.
        if (title.isEmpty())
            title = keyword.attribute(scriv::TITLE).trimmed();
        binder.keywords.insert(id, title.isEmpty() ? keyword.text.trimmed() : title);
    });
    return binder;
}
