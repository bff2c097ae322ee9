/*
 * Looks for one query in a copy of the project and returns rows grouped by category. run() calls a
 * search method for each enabled category; that method walks its part of the corpus and appends a
 * result per matching field, not per thing. _merge_finder_results then folds results with the same
 * kind and target, so the order in which fields are checked decides the order of the labels and
 * which title survives. Scene texts, descriptions and notes pass through matching_plain_text, so
 * markup itself does not count as a match. The cancel flag is polled during the walks, and a
 * cancelled run returns what it has.
 */
#include "finder/finder_search.h"

#include "finder/finder_text.h"
#include "model/atlas_record.h"
#include "model/strip_filter.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFinderSearch, "finder.search")

namespace {

const QString CRUMB = QStringLiteral(" › ");
constexpr int CARD_PREVIEW_LENGTH = 40;

// A name of spaces alone counts as missing; any other name is returned untrimmed.
QString named(const QString& name) { return name.trimmed().isEmpty() ? QStringLiteral("Untitled") : name; }

QString crumbs(std::initializer_list<QString> parts)
{
    // A nameless level still takes its place: a book "Dawn" with an unnamed act gives "Dawn ›
    // Untitled".
    QStringList named_parts;
    for (const QString& part : parts)
        named_parts.append(named(part));
    return named_parts.join(CRUMB);
}

QString card_preview(const QString& plain)
{
    // A text of exactly 40 characters stays whole; one of 41 is cut to 40 and gets the ellipsis.
    return plain.size() > CARD_PREVIEW_LENGTH ? plain.left(CARD_PREVIEW_LENGTH) + QStringLiteral("…") : plain;
}

// The tags of each filter list that hold the query, as "Any: a, b  ·  Not: c".
QString strip_filter_hits(const StripFilter& filter, const QString& query)
{
    // Points into the filter to avoid copying its lists, so the filter must outlive this loop.
    // With the query "ar", any_of {mara, tom} and exclude {arn} give "Any: mara  ·  Not: arn".
    const std::pair<QString, const QStringList*> lists[]{{QStringLiteral("Any"), &filter.any_of},
                                                         {QStringLiteral("All"), &filter.at_least},
                                                         {QStringLiteral("Not"), &filter.exclude}};
    QStringList pieces;
    for (const auto& [label, tags] : lists) {
        QStringList hits;
        for (const QString& tag : *tags)
            if (tag.contains(query, Qt::CaseInsensitive))
                hits.append(tag);
        if (!hits.isEmpty())
            pieces.append(label + QStringLiteral(": ") + hits.join(QStringLiteral(", ")));
    }
    return pieces.join(QStringLiteral("  ·  "));
}

QString source_name_label(const QString& type)
{
    if (type == u"note")
        return QStringLiteral("Note title");
    if (type == u"table")
        return QStringLiteral("Table title");
    if (type == u"image")
        return QStringLiteral("Image name");
    if (type == u"pdf")
        return QStringLiteral("PDF name");
    return QStringLiteral("Source name");
}

}  // namespace

// query_has_space_ is computed from query_, so query_ must be declared before it in the class:
// members are initialised in declaration order. The query is trimmed first, so only white space
// inside it counts. The cancel flag is held by pointer and has to live as long as the search runs.
FinderSearch::FinderSearch(const FinderCorpus& corpus, const QString& query, const std::atomic_bool* cancelled)
    : corpus_(corpus),
      query_(query.trimmed()),
      query_has_space_(std::any_of(query_.cbegin(), query_.cend(), [](QChar c) { return c.isSpace(); })),
      cancelled_(cancelled)
{
}

QList<FinderResult> FinderSearch::run(const QStringList& categories) const
{
    // The order of this table, not that of the categories argument, sets the order of the groups
    // in the results.
    const std::pair<QString, QList<FinderResult> (FinderSearch::*)() const> searches[]{
        {CATEGORY_WRITER, &FinderSearch::_search_writer},
        {CATEGORY_PLANNER_TIMELINE, &FinderSearch::_search_planner_timeline},
        {CATEGORY_ATLAS, &FinderSearch::_search_atlas},
        {CATEGORY_SOURCES, &FinderSearch::_search_sources},
    };
    QList<FinderResult> results;
    for (const auto& [category, search] : searches) {
        if (!categories.contains(category) || cancelled())
            continue;
        try {
            // Merging happens per category and before the append, so a search that throws adds
            // nothing of its own while the earlier groups stay intact.
            results += _merge_finder_results((this->*search)());
        } catch (const std::exception& error) {
            // A record the search did not expect must not cost the writer what was found so far.
            qCWarning(lcFinderSearch) << "Finder search raised an exception:" << error.what();
            // Leaves the loop, so the categories after the failing one are not searched.
            break;
        }
    }
    return results;
}

QString FinderSearch::matching_plain_text(const QString& rich_text) const
{
    // Without references, markup only ever turns into white space, so a query without white space
    // that the stored text lacks cannot be in its plain text either: most texts skip the conversion.
    const bool may_skip = !query_has_space_ && !rich_text.contains(u'&');
    // A text with "R&amp;D" lacks the query "R&D" as stored, but its ampersand rules out the
    // shortcut and it is converted. An empty return stands for no match, which is how callers read
    // it.
    if (rich_text.isEmpty() || (may_skip && !matches(rich_text)))
        return {};
    QString plain = _finder_plain_text(rich_text);
    // Matched again after conversion, because the stored text may hold the query only inside a
    // tag: "span" is found in "<span>" but not in what the reader sees.
    return matches(plain) ? plain : QString();
}

FinderResult FinderSearch::result(const QString& kind, const QString& category, const FinderTarget& target,
                                  const QString& title, const QString& breadcrumb, const QString& label,
                                  const QString& snippet) const
{
    // Filled by position, so the order must follow the fields of FinderResult. Several neighbours
    // are all strings, and swapping two would still compile. The subtype stays unset here;
    // _check_source_item fills it in.
    return {kind, category, target, title, breadcrumb, label, snippet, query_, std::nullopt};
}

// ---- Writer ----

QList<FinderResult> FinderSearch::_search_writer() const
{
    QList<FinderResult> out;
    const auto add_name = [&](const QString& kind, const QString& id, const QString& name, const QString& crumb,
                              const QString& label) {
        if (matches(name))
            out.append(result(kind, CATEGORY_WRITER, {id, {}}, named(name), crumb, label));
    };
    for (const FinderCorpus::Book& book : corpus_.books) {
        add_name(QStringLiteral("writer_book"), book.id, book.name, {}, QStringLiteral("Book name"));
        for (const FinderCorpus::Act& act : book.acts) {
            add_name(QStringLiteral("writer_act"), act.id, act.name, crumbs({book.name}), QStringLiteral("Act name"));
            for (const FinderCorpus::Chapter& chapter : act.chapters) {
                add_name(QStringLiteral("writer_chapter"), chapter.id, chapter.name, crumbs({book.name, act.name}),
                         QStringLiteral("Chapter name"));
                const QString scene_crumbs = crumbs({book.name, act.name, chapter.name});
                for (const FinderCorpus::Scene& scene : chapter.scenes) {
                    // Polled per scene, since scenes hold the long texts; rows gathered so far are
                    // handed back.
                    if (cancelled())
                        return out;
                    _search_scene(scene, scene_crumbs, out);
                }
            }
        }
    }
    return out;
}

void FinderSearch::_search_scene(const FinderCorpus::Scene& scene, const QString& breadcrumb,
                                 QList<FinderResult>& out) const
{
    // Each matching field adds a row of its own with the same target, and merging later makes them
    // one. The order below is therefore the order of the labels: name, summary, notes, Book texts,
    // Script texts. The icon and the navigator take the first label that names a mode, so a scene
    // matching in both opens in Book.
    const auto add = [&](const QString& label, const QString& snippet = {}) {
        out.append(result(QStringLiteral("writer_scene"), CATEGORY_WRITER, {scene.id, {}}, named(scene.name),
                          breadcrumb, label, snippet));
    };
    const auto add_text = [&](const QString& label, const QString& rich_text) {
        if (const QString plain = matching_plain_text(rich_text); !plain.isEmpty())
            add(label, _finder_snippet(plain, query_));
    };
    if (matches(scene.name))
        add(QStringLiteral("Scene name"));
    add_text(QStringLiteral("Summary"), scene.summary);
    add_text(QStringLiteral("Notes"), scene.notes);
    const std::pair<const VersionSlots<QString>*, QString> modes[]{{&scene.book_versions, QStringLiteral("Book")},
                                                                    {&scene.screenplay_versions, QStringLiteral("Script")}};
    // Slots count from 1. With current_version 2, slot 1 is labelled "Book v1" and slot 2 "Book
    // content"; the same current slot applies to both modes. The labels must keep starting with
    // "Book" or "Script", because the icon and the navigator read the mode from that prefix.
    for (const auto& [versions, mode] : modes)
        for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
            add_text(slot == scene.current_version ? mode + QStringLiteral(" content")
                                                   : mode + QStringLiteral(" v%1").arg(slot),
                     (*versions)[slot]);
}

// ---- Planner and timelines ----

QList<FinderResult> FinderSearch::_search_planner_timeline() const
{
    // Cards are reached by three routes, through scenes, work boxes and the loose list, and
    // _check_card treats them alike except for the breadcrumb.
    QList<FinderResult> out;
    for (const FinderCorpus::Book& book : corpus_.books)
        for (const FinderCorpus::Act& act : book.acts)
            for (const FinderCorpus::Chapter& chapter : act.chapters)
                for (const FinderCorpus::Scene& scene : chapter.scenes) {
                    if (cancelled())
                        return out;
                    const QString breadcrumb = crumbs({book.name, act.name, chapter.name, scene.name});
                    for (const FinderCorpus::Card& card : scene.cards)
                        _check_card(card, breadcrumb, out);
                }
    for (const FinderCorpus::WorkBox& box : corpus_.work_boxes) {
        if (matches(box.name))
            out.append(result(QStringLiteral("planner_workbox"), CATEGORY_PLANNER_TIMELINE, {box.id, {}},
                              named(box.name), QStringLiteral("Work Boxes"), QStringLiteral("Work box name")));
        for (const FinderCorpus::Card& card : box.cards)
            _check_card(card, QStringLiteral("Work Boxes") + CRUMB + named(box.name), out);
    }
    for (const FinderCorpus::Card& card : corpus_.loose_cards)
        _check_card(card, QStringLiteral("Uncategorised"), out);
    for (const FinderCorpus::Timeline& timeline : corpus_.timelines) {
        // A timeline is opened by its name, so one without a name would give a row that leads
        // nowhere.
        if (timeline.name.isEmpty())
            continue;
        if (matches(timeline.name))
            out.append(result(QStringLiteral("timeline"), CATEGORY_PLANNER_TIMELINE, {timeline.name, {}},
                              timeline.name, QStringLiteral("Timelines"), QStringLiteral("Timeline name")));
        // The strip's position goes into the target, so two strips with the same name in one
        // timeline remain separate rows.
        for (int index = 0; index < timeline.strips.size(); ++index)
            _check_strip(timeline.name, index, timeline.strips[index], out);
    }
    return out;
}

void FinderSearch::_check_card(const FinderCorpus::Card& card, const QString& breadcrumb,
                               QList<FinderResult>& out) const
{
    const auto add = [&](const QString& title, const QString& label, const QString& snippet) {
        out.append(result(QStringLiteral("planner_card"), CATEGORY_PLANNER_TIMELINE, {card.id, {}}, title,
                          breadcrumb, label, snippet));
    };
    // Converted even when nothing matches in it, because the preview also serves as the title of
    // an image or tag match.
    const QString plain = _finder_plain_text(card.text);
    const QString preview = card_preview(plain);
    if (matches(plain)) {
        add(preview.isEmpty() ? QStringLiteral("Untitled card") : preview, QStringLiteral("Card text"),
            _finder_snippet(plain, query_));
        // A match in the text settles the card: its image name and tags are not looked at, so the
        // row carries the single label "Card text".
        return;
    }
    // An image match does not end the check, so a card can also match by tag and end up labelled
    // "Card image, Card tag". The image's row comes first and its title is the one kept.
    if (matches(card.image_name))
        add(preview.isEmpty() ? card.image_name : preview, QStringLiteral("Card image"), card.image_name);
    for (const QString& tag : card.tags)
        if (matches(tag)) {
            add(preview.isEmpty() ? QStringLiteral("Card") : preview, QStringLiteral("Card tag"), tag);
            // One tag is enough: further ones would repeat the same label on the same card.
            break;
        }
}

void FinderSearch::_check_strip(const QString& timeline, int index, const FinderCorpus::Strip& strip,
                                QList<FinderResult>& out) const
{
    const QString title = strip.name.isEmpty() ? QStringLiteral("Untitled strip") : strip.name;
    const auto add = [&](const QString& label, const QString& snippet = {}) {
        out.append(result(QStringLiteral("timeline_strip"), CATEGORY_PLANNER_TIMELINE,
                          {timeline, QString::number(index)}, title, QStringLiteral("Timelines") + CRUMB + timeline,
                          label, snippet));
    };
    if (!strip.name.isEmpty() && matches(strip.name))
        add(QStringLiteral("Strip name"));
    // The filter is parsed so that the query is compared with the tags themselves and not with the
    // stored form of the filter. The matching tags, grouped by list, serve as the snippet.
    if (const QString hits = strip_filter_hits(parse_strip_filter(strip.filter), query_); !hits.isEmpty())
        add(QStringLiteral("Strip filter"), hits);
}

// ---- Atlas ----

QList<FinderResult> FinderSearch::_search_atlas() const
{
    QList<FinderResult> out;
    for (const FinderCorpus::AtlasCategory& category : corpus_.atlas_categories)
        if (matches(category.singular) || matches(category.plural))
            out.append(result(QStringLiteral("atlas_tag"), CATEGORY_ATLAS, {},
                              category.plural.isEmpty() ? category.singular : category.plural,
                              QStringLiteral("Atlas › Categories"), QStringLiteral("Category name")));
    for (const FinderCorpus::AtlasItem& item : corpus_.atlas_items) {
        if (cancelled())
            return out;
        _check_atlas_item(item, out);
    }
    return out;
}

void FinderSearch::_check_atlas_item(const FinderCorpus::AtlasItem& item, QList<FinderResult>& out) const
{
    // The tag stands in for a missing name, both in the title and in the name match below.
    const QString name = item.name.isEmpty() ? item.tag : item.name;
    const QString category = item.category.isEmpty() ? UNCATEGORISED_TAGS : item.category;
    // The category is added only when there is one: "Mara (Characters)", but plain "Mara" for an
    // uncategorised tag.
    const QString title = category == UNCATEGORISED_TAGS ? name : QStringLiteral("%1 (%2)").arg(name, category);
    const auto add = [&](const QString& label, const QString& snippet) {
        out.append(result(QStringLiteral("atlas_tag"), CATEGORY_ATLAS, {item.tag, {}}, title,
                          QStringLiteral("Atlas") + CRUMB + category, label, snippet));
    };
    const auto add_text = [&](const QString& label, const QString& rich_text) {
        if (const QString plain = matching_plain_text(rich_text); !plain.isEmpty())
            add(label, _finder_snippet(plain, query_));
    };
    if (matches(item.tag))
        add(QStringLiteral("Tag"), item.tag);
    if (matches(name))
        add(QStringLiteral("Name"), name);
    // Nicknames are matched and cut as stored, without the conversion that the description and
    // notes go through.
    if (matches(item.nicknames))
        add(QStringLiteral("Nicknames"), _finder_snippet(item.nicknames, query_));
    add_text(QStringLiteral("Description"), item.description);
    add_text(QStringLiteral("Notes"), item.notes);
    for (const FinderCorpus::AtlasField& field : item.fields) {
        // A match in the value wins over one in the field's name, so a field adds one label at
        // most. A match in a field "Age" is labelled "Field: Age".
        if (const QString plain = matching_plain_text(field.value); !plain.isEmpty())
            add(QStringLiteral("Field: ") + field.name, _finder_snippet(plain, query_));
        else if (matches(field.name))
            add(QStringLiteral("Field name"), field.name);
    }
}

// ---- Sources ----

QList<FinderResult> FinderSearch::_search_sources() const
{
    QList<FinderResult> out;
    for (const FinderCorpus::SourceFolder& folder : corpus_.source_folders) {
        if (cancelled())
            return out;
        // Folders have no id here: the name is the target, and the items below use it as the first
        // half of theirs.
        if (matches(folder.name))
            out.append(result(QStringLiteral("source_album"), CATEGORY_SOURCES, {folder.name, {}}, folder.name,
                              QStringLiteral("Sources › Folders"), QStringLiteral("Folder name")));
        for (const FinderCorpus::SourceItem& item : folder.items)
            _check_source_item(folder.name, item, out);
    }
    return out;
}

void FinderSearch::_check_source_item(const QString& folder, const FinderCorpus::SourceItem& item,
                                      QList<FinderResult>& out) const
{
    const QString name = item.name.trimmed();
    // The fallback title is used only for an item whose name is blank, so each check passes
    // wording that suits what it found.
    const auto add = [&](const QString& fallback_title, const QString& label, const QString& snippet = {}) {
        FinderResult found = result(QStringLiteral("source_item"), CATEGORY_SOURCES, {folder, item.id},
                                    name.isEmpty() ? fallback_title : name,
                                    QStringLiteral("Sources") + CRUMB + folder, label, snippet);
        // The row's icon is chosen from this type, so it has to be set before the row is appended.
        found.subtype = item.type;
        out.append(found);
    };
    if (matches(name))
        add(name, source_name_label(item.type));
    // note_html is markup and goes through the conversion, whereas table_text below is searched as
    // it stands.
    if (item.type == u"note")
        if (const QString plain = matching_plain_text(item.note_html); !plain.isEmpty())
            add(QStringLiteral("Untitled note"), QStringLiteral("Note text"), _finder_snippet(plain, query_));
    if (item.type == u"table" && matches(item.table_text))
        add(QStringLiteral("Untitled table"), QStringLiteral("Table cell"), _finder_snippet(item.table_text, query_));
    for (const QString& tag : item.tags)
        if (matches(tag)) {
            add(QStringLiteral("Untitled source"), QStringLiteral("Source tag"), tag);
            // Stops at the first matching tag, as for cards, since more would add no new label.
            break;
        }
}
