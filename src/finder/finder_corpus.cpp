/*
 * Turns the live project tree into plain value lists that hold no pointers back into it.
 * FinderCorpus::of calls one helper for each part of the project, and cards_of serves scenes, work
 * boxes and uncategorized cards alike. The shared pointers are followed without a null check, so
 * the project's lists must hold real objects. Gallery albums arrive as raw JSON, so their shape is
 * tested while they are read and entries that do not fit are left out.
 */
#include "finder/finder_corpus.h"

#include "model/project.h"

namespace {

FinderCorpus::Card card_of(const Card& card)
{
    // Values are matched to fields by position, so this order has to follow the struct. A card
    // without an image gets an empty name.
    return {card.id, card.text, card.image_name.value_or(QString()), card.tags};
}

QList<FinderCorpus::Card> cards_of(const QList<std::shared_ptr<Card>>& cards)
{
    QList<FinderCorpus::Card> copied;
    copied.reserve(cards.size());
    for (const std::shared_ptr<Card>& card : cards)
        copied.append(card_of(*card));
    return copied;
}

FinderCorpus::Scene scene_of(const Scene& scene)
{
    FinderCorpus::Scene copied{scene.id, scene.name, scene.summary, scene.notes, scene.current_version,
                               scene.book_versions, scene.screenplay_versions, cards_of(scene.cards)};
    // A current version never written reads as the nearest earlier one, as everywhere else.
    if (is_version_slot(scene.current_version)) {
        // With version 3 current but unwritten and version 2 written, slot 3 of the copy gets
        // version 2's text; the project's own slot is left as it is. The check above matters
        // because the number is used as an index.
        copied.book_versions[scene.current_version] = scene.current_version_text(SceneTextKind::Book);
        copied.screenplay_versions[scene.current_version] = scene.current_version_text(SceneTextKind::Screenplay);
    }
    return copied;
}

QList<FinderCorpus::Book> books_of(const QList<std::shared_ptr<Book>>& books)
{
    QList<FinderCorpus::Book> copied;
    for (const std::shared_ptr<Book>& book : books) {
        // The reference points into the list and would dangle if the list grew, so each book, act
        // and chapter is filled completely before the next one is appended beside it.
        FinderCorpus::Book& book_copy = copied.emplace_back(FinderCorpus::Book{book->id, book->name, {}});
        for (const std::shared_ptr<Act>& act : book->acts) {
            FinderCorpus::Act& act_copy = book_copy.acts.emplace_back(FinderCorpus::Act{act->id, act->name, {}});
            for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
                FinderCorpus::Chapter& chapter_copy =
                    act_copy.chapters.emplace_back(FinderCorpus::Chapter{chapter->id, chapter->name, {}});
                for (const std::shared_ptr<Scene>& scene : chapter->scenes)
                    chapter_copy.scenes.append(scene_of(*scene));
            }
        }
    }
    return copied;
}

QList<FinderCorpus::WorkBox> work_boxes_of(const QList<std::shared_ptr<WorkBox>>& boxes)
{
    QList<FinderCorpus::WorkBox> copied;
    for (const std::shared_ptr<WorkBox>& box : boxes)
        copied.append({box->id, box->name, cards_of(box->cards)});
    return copied;
}

QList<FinderCorpus::Timeline> timelines_of(const TimelineMap& timelines)
{
    QList<FinderCorpus::Timeline> copied;
    for (const TimelineMap::Entry& entry : timelines) {
        FinderCorpus::Timeline& timeline = copied.emplace_back(FinderCorpus::Timeline{entry.key, {}});
        for (const std::shared_ptr<Strip>& strip : entry.timeline.strips)
            timeline.strips.append({strip->name, strip->tags});
    }
    return copied;
}

QList<FinderCorpus::AtlasCategory> atlas_categories_of(const AtlasRecord& atlas)
{
    QList<FinderCorpus::AtlasCategory> categories;
    for (const AtlasCategory& category : atlas.categories)
        categories.append({category.singular, category.plural});
    return categories;
}

QList<FinderCorpus::AtlasItem> atlas_items_of(const AtlasRecord& atlas)
{
    QList<FinderCorpus::AtlasItem> items;
    for (const QString& tag : atlas.items.keys()) {
        // The result of find is dereferenced unchecked because the tag was just taken from the
        // same map's keys.
        const AtlasItem& item = *atlas.items.find(tag);
        FinderCorpus::AtlasItem copied{tag, item.name, item.category, item.nicknames, item.description, item.notes, {}};
        for (const auto& [field, value] : item.custom_fields.items())
            if (value.is_string())
                copied.fields.append({QString::fromStdString(field), to_qstring(value)});
        items.append(copied);
    }
    return items;
}

// Flattens all rows into one line: [["Name","Age"],["Ann",""],[3]] gives "Name | Age | Ann". Empty
// cells, cells that are not strings and rows that are not arrays are passed over.
QString table_text_of(const ordered_json& item)
{
    QStringList cells;
    for (const ordered_json& row : json_array(item, "rows"))
        if (row.is_array())
            for (const ordered_json& cell : row)
                if (cell.is_string() && !cell.get_ref<const std::string&>().empty())
                    cells.append(to_qstring(cell));
    return cells.join(QStringLiteral(" | "));
}

QList<FinderCorpus::SourceFolder> source_folders_of(const ordered_json& albums)
{
    QList<FinderCorpus::SourceFolder> folders;
    if (!albums.is_object())
        return folders;
    for (const auto& [name, items] : albums.items()) {
        // The folder is added before its contents are checked, so an album whose value is not an
        // array is still listed by name.
        FinderCorpus::SourceFolder& folder =
            folders.emplace_back(FinderCorpus::SourceFolder{QString::fromStdString(name), {}});
        if (!items.is_array())
            continue;
        for (const ordered_json& item : items) {
            const ordered_json* id = json_find(item, "id");
            if (!id || id->is_null())
                continue;
            // A string id is taken as it is, since dump would put quotes around it; any other id
            // becomes its JSON text, so the number 7 gives "7".
            folder.items.append({id->is_string() ? to_qstring(*id) : QString::fromStdString(id->dump()),
                                 json_string(item, "name"), json_string(item, "type", QStringLiteral("image")),
                                 json_string(item, "html"), table_text_of(item), json_string_list(item, "tags")});
        }
    }
    return folders;
}

}  // namespace

FinderCorpus FinderCorpus::of(const Project& project)
{
    return {books_of(project.books),
            work_boxes_of(project.work_boxes),
            cards_of(project.uncategorized_cards),
            timelines_of(project.timelines),
            atlas_categories_of(project.atlas),
            atlas_items_of(project.atlas),
            source_folders_of(project.gallery_albums.read())};
}
