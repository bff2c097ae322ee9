/*
 * Makes, completes, finds and rearranges source items inside a JSON object that maps folder names
 * to arrays. Searches go through source_folder_names and source_folder, so folders whose value is
 * no array are passed over. Lookups hand out pointers into the caller's JSON rather than copies;
 * such a pointer must not be kept once folders or items are added, removed or reordered. Changes
 * to the folders build a new object, move the values across and then assign it to the caller's
 * variable.
 */
#include "model/source_items.h"

#include <QUuid>

QString new_source_item_id() { return QUuid::createUuid().toString(QUuid::Id128); }

QString source_item_type(const ordered_json& item)
{
    const QString type = json_string(item, "type");
    return type.isEmpty() ? QString::fromLatin1(SOURCE_IMAGE) : type;
}

bool source_type_is_insertable(const QString& type) { return type != QLatin1String(SOURCE_PDF); }

void complete_source_item(ordered_json& item)
{
    if (!item.is_object())
        return;
    // contains comes first because operator[] on a missing key would insert a null. Values of the
    // right kind are left alone, so completing an item twice changes nothing more.
    if (!item.contains("type") || !item["type"].is_string() || item["type"].get_ref<const std::string&>().empty())
        item["type"] = SOURCE_IMAGE;
    // A value of the wrong kind is replaced, not converted: "tags" holding a string becomes an
    // empty array.
    for (const char* list : {"links", "tags"})
        if (!item.contains(list) || !item[list].is_array())
            item[list] = ordered_json::array();
    if (source_item_type(item) != QLatin1String(SOURCE_STYLED_BOX))
        return;
    for (const char* text : {"upper_text", "message_text", "lower_text"})
        if (!item.contains(text) || !item[text].is_string())
            item[text] = "";
    for (const char* flag : {"upper_enabled", "msg_enabled", "lower_enabled"})
        if (!item.contains(flag) || !item[flag].is_boolean())
            item[flag] = true;
}

// Each inner pair starts with a string, so the JSON library builds an object from the braces, not
// an array of arrays.
ordered_json plain_cell_format() { return {{"b", false}, {"i", false}, {"u", false}}; }

QString source_name_from_text(const QString& text)
{
    QString name = text;
    // Characters are replaced one for one and inner runs are not collapsed: "a\r\nb" becomes "a"
    // and "b" with two blanks between. Trimming afterwards also removes blanks made from leading
    // or trailing breaks.
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return name.trimmed();
}

ordered_json new_source_item(const QString& type, const QString& name)
{
    ordered_json item{{"id", new_source_item_id()},
                      {"name", name},
                      {"type", type},
                      {"links", ordered_json::array()},
                      {"tags", ordered_json::array()}};
    if (type == QLatin1String(SOURCE_NOTE)) {
        item["html"] = "";
    } else if (type == QLatin1String(SOURCE_TABLE)) {
        // JSON values are copied deeply, so the three rows, and the three rows of formats, can be
        // edited independently although each set starts from one value. "cell_fmt" mirrors the
        // shape of "rows", one format for each cell.
        const ordered_json row = ordered_json::array({"", "", ""});
        const ordered_json formats = ordered_json::array({plain_cell_format(), plain_cell_format(), plain_cell_format()});
        item["rows"] = ordered_json::array({row, row, row});
        item["cell_fmt"] = ordered_json::array({formats, formats, formats});
    }
    // Adds the texts and switches when the new item is a styled box.
    complete_source_item(item);
    return item;
}

QStringList source_folder_names(const ordered_json& albums)
{
    QStringList names;
    if (!albums.is_object())
        return names;
    for (const auto& [name, items] : albums.items())
        if (items.is_array())
            names.append(QString::fromStdString(name));
    return names;
}

ordered_json* source_folder(ordered_json& albums, const QString& folder)
{
    if (!albums.is_object())
        return nullptr;
    // find leaves the object untouched for an unknown name, where operator[] would create the
    // folder.
    const auto found = albums.find(folder.toStdString());
    return found != albums.end() && found->is_array() ? &*found : nullptr;
}

const ordered_json* source_folder(const ordered_json& albums, const QString& folder)
{
    // The cast lets both overloads share one lookup; the other overload only searches, so the
    // const record is not changed.
    return source_folder(const_cast<ordered_json&>(albums), folder);
}

SourceItemPlace find_source_item(const ordered_json& albums, const QString& id)
{
    for (const QString& folder : source_folder_names(albums)) {
        // The pointer needs no null check, since source_folder_names lists only folders that
        // source_folder accepts.
        const ordered_json& items = *source_folder(albums, folder);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (json_string(items[i], "id") == id)
                return {folder, int(i)};
    }
    // The default place has index -1, which found() reports as no match.
    return {};
}

ordered_json* source_item_by_id(ordered_json& albums, const QString& id)
{
    const SourceItemPlace place = find_source_item(albums, id);
    return place.found() ? &(*source_folder(albums, place.folder))[std::size_t(place.index)] : nullptr;
}

const ordered_json* source_item_by_id(const ordered_json& albums, const QString& id)
{
    return source_item_by_id(const_cast<ordered_json&>(albums), id);
}

QList<const ordered_json*> source_items_linked_to(const ordered_json& albums, const QSet<QString>& outline_ids)
{
    QList<const ordered_json*> linked;
    for (const QString& folder : source_folder_names(albums))
        for (const ordered_json& item : *source_folder(albums, folder))
            for (const QString& link : json_string_list(item, "links"))
                if (outline_ids.contains(link)) {
                    linked.append(&item);
                    // One matching link is enough; going on would list an item twice when it is
                    // linked to both a scene and its chapter.
                    break;
                }
    return linked;
}

void reorder_source_folders(ordered_json& albums, const QStringList& order)
{
    if (!albums.is_object())
        return;
    ordered_json reordered = ordered_json::object();
    // Names in `order` that are not folders are skipped. Folders A, B, C with the order C, A come
    // out as C, A, B.
    for (const QString& name : order)
        if (const auto found = albums.find(name.toStdString()); found != albums.end())
            reordered[found.key()] = std::move(*found);
    // Moving a value out leaves its key in `albums`, so the check against `reordered` is what
    // keeps folders already placed from being overwritten with emptied values.
    for (auto& [name, items] : albums.items())
        if (!reordered.contains(name))
            reordered[name] = std::move(items);
    albums = std::move(reordered);
}

bool rename_source_folder(ordered_json& albums, const QString& from, const QString& to)
{
    // A rename to the same name also returns false, because the new name is already present.
    if (!albums.is_object() || !albums.contains(from.toStdString()) || albums.contains(to.toStdString()))
        return false;
    ordered_json renamed = ordered_json::object();
    // The object keeps insertion order, so rebuilding it key by key holds the folder's place:
    // renaming B to X in A, B, C gives A, X, C.
    for (auto& [name, items] : albums.items())
        renamed[name == from.toStdString() ? to.toStdString() : name] = std::move(items);
    albums = std::move(renamed);
    return true;
}
