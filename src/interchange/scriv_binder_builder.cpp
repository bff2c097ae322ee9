/*
 * Builds the binder tree of a Scrivener package in memory from a project: manuscript, atlas
 * entries, gallery sources and trash. build() makes these parts in order, and _give_uuid records
 * in exported_ which uuid a project object received. Once the tree is complete, _link_bookmarks
 * uses that record to turn the links between sources and other objects into bookmarks. Prose
 * passes from HTML to blocks, has its insert tokens replaced through resolver_, and ends as RTF.
 * Statistics, keywords and the progress count build up along the way.
 */
#include "interchange/scriv_binder_builder.h"

#include "interchange/scriv_format.h"
#include "interchange/scriv_html_blocks.h"
#include "interchange/scriv_index.h"
#include "interchange/scriv_picture.h"
#include "interchange/scriv_rtf_writer.h"
#include "model/html_text.h"
#include "model/insert_token.h"
#include "model/project.h"
#include "model/source_items.h"

#include <QBuffer>
#include <QImage>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScrivBinder, "interchange.scriv_export.binder")

namespace scriv {
namespace {

// The designer keeps its page templates in a hidden book of this name.
const QString DESIGNER_TEMPLATE_BOOK = QStringLiteral("DESIGNER_TEMPLATE");
const QString SOURCES_FOLDER_TITLE = QStringLiteral("Sources (Exported from Torvel)");
constexpr int CARD_TITLE_LENGTH = 60;
constexpr int THEME_COUNT = 10;

// Text that may be stored as HTML or plain, as plain text without tokens.
QString plain_without_tokens(const QString& text) { return strip_tokens_plain(plain_form(text)); }

// A status missing from the list has index -1 and so gets 0; the first listed one gets 1.
int status_id(const QString& status) { return int(TORVEL_STATUSES.indexOf(status)) + 1; }

// Passing no value for `include` leaves the compile flag unset, as the Research folder does, which
// differs from false.
BinderMeta meta(std::optional<bool> include, int label = 0, int status = 0)
{
    BinderMeta out;
    out.include_in_compile = include;
    out.label_id = label;
    out.status_id = status;
    return out;
}

BinderItem item(const QString& uuid, const QString& type, const QString& title, std::optional<BinderMeta> item_meta)
{
    BinderItem out;
    out.uuid = uuid;
    out.type = type;
    out.title = title;
    out.meta = std::move(item_meta);
    return out;
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Keeps the label computed from a stored theme inside the block of theme labels: 12 becomes 9 and
// -1 becomes 0.
int clamped_theme(int theme) { return std::clamp(theme, 0, THEME_COUNT - 1); }

QString tags_suffix(const QStringList& tags)
{
    return tags.isEmpty() ? QString() : QStringLiteral("   [") + tags.join(QStringLiteral(", ")) + u']';
}

Block heading2(const QString& text)
{
    Block block = paragraph(text);
    block.kind = BlockKind::H2;
    return block;
}

// An image item's file: its bytes and their extension; none when the data is no picture.
std::optional<std::pair<QByteArray, QString>> image_file(const ordered_json& source)
{
    QString b64 = json_string(source, "b64");
    // The thumbnail steps in when the full picture is absent, not when its data turns out to be
    // unreadable.
    if (b64.isEmpty())
        b64 = json_string(source, "thumb_b64");
    const QByteArray bytes = QByteArray::fromBase64(b64.toLatin1());
    // The extension follows from the bytes themselves. Data of an unknown kind gets one more
    // chance through embeddable_picture, whose result is stored as png.
    switch (picture_kind(bytes)) {
    case PictureKind::Png:
        return std::pair{bytes, QStringLiteral("png")};
    case PictureKind::Jpeg:
        return std::pair{bytes, QStringLiteral("jpg")};
    case PictureKind::Gif:
        return std::pair{bytes, QStringLiteral("gif")};
    case PictureKind::Unknown:
        break;
    }
    if (auto picture = embeddable_picture(bytes))
        return std::pair{picture->bytes, QStringLiteral("png")};
    return std::nullopt;
}

// The lists are taken by non-const reference so that the pointers lead into the caller's own tree
// and can be used to change its items.
void collect_items(QList<BinderItem>& items, QHash<QString, BinderItem*>& by_uuid)
{
    for (BinderItem& child : items) {
        by_uuid.insert(child.uuid, &child);
        collect_items(child.children, by_uuid);
    }
}

}  // namespace

QString scene_prose(const Scene& scene) { return scene.current_version_text(SceneTextKind::Book); }

// `slot` indexes the statuses directly and must be a valid version slot. An empty status reads as
// final: slot 2 gives "Version 2 (Final)".
QString snapshot_title(const Scene& scene, int slot)
{
    const QString status =
        scene.version_statuses[slot].isEmpty() ? QStringLiteral("Final") : scene.version_statuses[slot];
    return QStringLiteral("Version %1 (%2)").arg(slot).arg(status);
}

BinderBuilder::BinderBuilder(const Project& project, const ExportOptions& options, IdMap& ids)
    : project_(project), options_(options), ids_(ids)
{
    // The resolver captures this builder's address, so it works only while the builder lives at
    // that place.
    resolver_ = [this](const QString& token) { return _resolve_token(token); };
}

// The units counted here are those after which the build methods call _step: scenes, atlas items
// when the atlas is exported, and source entries. A new kind of step has to be added in both
// places.
int BinderBuilder::total_steps() const
{
    int total = int(project_.get_flat_scenes().size());
    if (options_.include_atlas)
        total += int(project_.atlas.items.size());
    const ordered_json& albums = project_.gallery_albums.read();
    for (const QString& folder : source_folder_names(albums))
        total += int(source_folder(albums, folder)->size());
    return total;
}

// An object without an id still gets a uuid but is not recorded, so no link can find it later.
QString BinderBuilder::_give_uuid(const QString& object_id)
{
    const QString uuid = ids_.uuid_for(object_id);
    if (!object_id.isEmpty())
        exported_.insert(object_id, uuid);
    return uuid;
}

void BinderBuilder::_step()
{
    ++done_;
    if (progress_)
        progress_(done_, total_);
}

QList<BinderItem> BinderBuilder::build(const ExportProgress& progress)
{
    progress_ = progress;
    done_ = 0;
    // The count and the total are set before the first folder is built, because building it
    // already reports progress.
    total_ = total_steps();
    QList<BinderItem> top{_draft_folder()};
    if (auto research = _research_folder())
        top.append(std::move(*research));
    if (auto sources = _sources_folder())
        top.append(std::move(*sources));
    top.append(item(new_scrivener_uuid(), TYPE_TRASH_FOLDER, QStringLiteral("Trash"), std::nullopt));
    // Linking comes after the last append: it works with addresses of items inside these lists,
    // and growing a list may move them.
    _link_bookmarks(top);
    return top;
}

BinderItem BinderBuilder::_draft_folder()
{
    BinderItem draft = item(new_scrivener_uuid(), TYPE_DRAFT_FOLDER, QStringLiteral("Manuscript"), std::nullopt);
    for (const auto& book : project_.books) {
        // Skipped before the book is counted, so the template book appears neither in the
        // statistics nor in the manuscript. Spaces around its name do not matter.
        if (book->name.trimmed() == DESIGNER_TEMPLATE_BOOK)
            continue;
        ++stats_.books;
        BinderItem book_item = _folder(book->id, book->name, book->summary);
        for (const auto& act : book->acts) {
            BinderItem act_item = _folder(act->id, act->name, act->summary);
            for (const auto& chapter : act->chapters) {
                BinderItem chapter_item = _folder(chapter->id, chapter->name, chapter->summary);
                for (const auto& scene : chapter->scenes) {
                    chapter_item.children.append(_scene_item(*scene));
                    _step();
                }
                // A folder is moved into its parent only after its own children are in place; the
                // moved-from item is not used again.
                act_item.children.append(std::move(chapter_item));
            }
            book_item.children.append(std::move(act_item));
        }
        draft.children.append(std::move(book_item));
    }
    return draft;
}

// The synopsis file is added only when the summary holds text once tokens are stripped, whereas a
// scene gets one even if it is empty.
BinderItem BinderBuilder::_folder(const QString& object_id, const QString& name, const QString& summary)
{
    const QString uuid = _give_uuid(object_id);
    const QString title = name.isEmpty() ? QStringLiteral("Folder") : name;
    BinderItem folder = item(uuid, TYPE_FOLDER, title, meta(true));
    const QString synopsis = plain_without_tokens(summary);
    if (!synopsis.isEmpty())
        folder.files[SYNOPSIS_TXT] = utf8(synopsis);
    return folder;
}

BinderItem BinderBuilder::_scene_item(const Scene& scene)
{
    ++stats_.scenes;
    const QString uuid = _give_uuid(scene.id);
    const int status = status_id(scene.current_version_status());
    // With colours taken from the status, the label id is the same number as the status id;
    // otherwise the scene has label 0.
    const int label = options_.color_slot == ColorSlot::Status ? status : 0;
    BinderItem out = item(uuid, TYPE_TEXT, scene.name.isEmpty() ? QStringLiteral("Untitled Scene") : scene.name,
                          meta(scene.publish, label, status));
    out.files[CONTENT_RTF] = utf8(_prose_rtf(scene_prose(scene), true));
    out.files[SYNOPSIS_TXT] = utf8(plain_without_tokens(scene.summary).trimmed());
    if (QByteArray notes = _scene_notes(scene); !notes.isEmpty())
        out.files[NOTES_RTF] = notes;
    if (options_.include_snapshots) {
        // A current version outside the valid slots counts as slot 1. _scene_notes applies the
        // same rule, so prose snapshots and comments agree on which version is current.
        const int current = is_version_slot(scene.current_version) ? scene.current_version : 1;
        for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot) {
            if (slot == current)
                continue;
            // A version without text gives no RTF and therefore no snapshot. With version 2
            // current, slot 1 and the slots after 2 are candidates.
            if (auto rtf = _prose_rtf_with_text(scene.book_versions[slot], true)) {
                out.snapshots.append({snapshot_title(scene, slot), *rtf});
                ++stats_.snapshots;
            }
        }
    }
    // In this mode cards become subdocuments of the scene; in Notes mode _scene_notes writes them
    // into the notes instead.
    if (options_.card_mode == CardMode::Children)
        for (const auto& card : scene.cards)
            out.children.append(_card_item(*card));
    return out;
}

QByteArray BinderBuilder::_scene_notes(const Scene& scene)
{
    // Notes without text must yield no blocks here, or a blank paragraph would stand above the
    // first heading and a notes file would be written with nothing in it.
    Blocks blocks = _expanded_with_text(scene.notes);
    // Puts an empty paragraph before a heading unless the heading opens the document.
    const auto start_section = [&blocks](const QString& heading) {
        if (!blocks.isEmpty())
            blocks.append(paragraph(QString()));
        blocks.append(heading2(heading));
    };
    if (options_.card_mode == CardMode::Notes && !scene.cards.isEmpty()) {
        start_section(QStringLiteral("Cards"));
        for (const auto& card : scene.cards) {
            const QString text = plain_without_tokens(card->text).trimmed();
            blocks.append(
                paragraph((text.isEmpty() ? QStringLiteral("(empty card)") : text) + tags_suffix(card->tags)));
        }
    }
    const int current = is_version_slot(scene.current_version) ? scene.current_version : 1;
    // Takes the comments on the book text of the current version; those on other versions are not
    // exported with their snapshots.
    const ordered_json& comments = scene.comments.book.records(current);
    if (comments.is_array() && !comments.empty()) {
        start_section(QStringLiteral("Comments"));
        for (const ordered_json& record : comments) {
            const QString anchor = json_string(record, "anchor_text");
            // A comment "Too loud?" on the words "the door" with the tag "sound" becomes “the
            // door” — Too loud?   [sound]. Without an anchor, the quotation and the dash are
            // dropped.
            const QString prefix = anchor.isEmpty() ? QString() : QStringLiteral("“%1” — ").arg(anchor);
            blocks.append(
                paragraph(prefix + json_string(record, "text") + tags_suffix(json_string_list(record, "tags"))));
        }
    }
    return blocks.isEmpty() ? QByteArray() : utf8(rtf_document(blocks));
}

BinderItem BinderBuilder::_card_item(const Card& card)
{
    ++stats_.cards;
    const QString uuid = _give_uuid(card.id);
    // Trimming comes first so that blank lines at the top of a card do not produce an empty title.
    // The title is trimmed again after the cut, which may fall just behind a space.
    const QString first_line = plain_without_tokens(card.text).trimmed().section(u'\n', 0, 0);
    const QString title = first_line.left(CARD_TITLE_LENGTH).trimmed();
    BinderMeta card_meta = meta(false, FIRST_THEME_LABEL + clamped_theme(card.theme));
    // The card keyword goes in front of the card's own tags, so exported cards can be found by it
    // even when they have no tags.
    card_meta.keywords = _keyword_ids(QStringList{CARD_KEYWORD} + card.tags);
    BinderItem out = item(uuid, TYPE_TEXT, title.isEmpty() ? QStringLiteral("Card") : title, card_meta);
    Blocks blocks;
    // The picture gets a paragraph of its own above the text. If no picture can be made from the
    // data, the card is exported with its text alone.
    if (card.image_b64)
        if (auto picture = picture_run(QByteArray::fromBase64(card.image_b64->toLatin1()))) {
            Block block;
            block.runs.append(*picture);
            blocks.append(block);
        }
    blocks += _expanded(card.text);
    out.files[CONTENT_RTF] = utf8(rtf_document(blocks));
    return out;
}

std::optional<BinderItem> BinderBuilder::_research_folder()
{
    const AtlasRecord& atlas = project_.atlas;
    if (!options_.include_atlas || atlas.items.size() == 0)
        return std::nullopt;
    BinderItem research = item(new_scrivener_uuid(), TYPE_RESEARCH_FOLDER, QStringLiteral("Research"), meta({}));
    // Holds indexes rather than pointers, because appending another category folder may move the
    // ones already in the list.
    QHash<QString, qsizetype> folder_of;  // category -> index among the research folder's children
    for (const QString& tag : atlas.items.keys()) {
        const AtlasItem& entry = *atlas.items.find(tag);
        const QString category = entry.category.isEmpty() ? UNCATEGORISED_TAGS : entry.category;
        // A category's folder is made when its first entry is met, so folders stand in the order
        // of the atlas keys. The map is keyed by the category itself, not by the folder's title,
        // which may be the plural.
        if (!folder_of.contains(category)) {
            const AtlasCategory* known = atlas.category(category);
            const QString title = known && !known->plural.isEmpty() ? known->plural : category;
            folder_of.insert(category, research.children.size());
            research.children.append(item(new_scrivener_uuid(), TYPE_FOLDER, title, meta(false)));
        }
        // Atlas entries take a fresh uuid without going through _give_uuid, so they take no part
        // in the bookmarks.
        BinderItem text = item(new_scrivener_uuid(), TYPE_TEXT, entry.name.isEmpty() ? tag : entry.name, meta(false));
        QStringList synopsis;
        if (!entry.nicknames.trimmed().isEmpty())
            synopsis.append(QStringLiteral("Also known as: ") + entry.nicknames.trimmed());
        if (!entry.description.trimmed().isEmpty())
            synopsis.append(entry.description.trimmed());
        text.files[SYNOPSIS_TXT] = utf8(synopsis.join(u'\n'));
        // The entry's notes become the document text. When they are blank the description stands
        // in for them, and then appears both there and in the synopsis.
        const std::optional<QString> notes = _prose_rtf_with_text(entry.notes, true);
        text.files[CONTENT_RTF] =
            utf8(notes ? *notes : _prose_rtf(plain_text_as_html_paragraph(entry.description), true));
        research.children[folder_of.value(category)].children.append(std::move(text));
        _step();
    }
    return research;
}

std::optional<BinderItem> BinderBuilder::_sources_folder()
{
    const ordered_json& albums = project_.gallery_albums.read();
    const QStringList folders = source_folder_names(albums);
    if (folders.isEmpty())
        return std::nullopt;
    BinderItem sources = item(new_scrivener_uuid(), TYPE_FOLDER, SOURCES_FOLDER_TITLE, meta(false));
    for (const QString& name : folders) {
        BinderItem album =
            item(new_scrivener_uuid(), TYPE_FOLDER, name.isEmpty() ? QStringLiteral("Sources") : name, meta(false));
        for (const ordered_json& source : *source_folder(albums, name)) {
            if (source.is_object())
                album.children.append(_source_item(source));
            // Also counts an entry that is not an object and was passed over, since total_steps
            // counts the folder's full size.
            _step();
        }
        // An album in which no entry was an object is left out.
        if (!album.children.isEmpty())
            sources.children.append(std::move(album));
    }
    return sources;
}

BinderItem BinderBuilder::_source_item(const ordered_json& source)
{
    const QString id = json_string(source, "id");
    const QString name = json_string(source, "name");
    // The title falls back from the name to the id, and to a fixed word when both are empty.
    const QString title = !name.isEmpty() ? name : !id.isEmpty() ? id : QStringLiteral("Source");
    const QString uuid = _give_uuid(id);
    const QString type = source_item_type(source);
    BinderMeta source_meta = meta(false);
    source_meta.keywords = _keyword_ids(json_string_list(source, "tags"));
    if (type == QLatin1String(SOURCE_IMAGE)) {
        BinderItem image = item(uuid, TYPE_IMAGE, title, source_meta);
        // The file name and the extension in the metadata come from the same result and must stay
        // in agreement. Without a picture the item is still exported, so its title, keywords and
        // bookmarks survive.
        if (auto file = image_file(source)) {
            image.files[QStringLiteral("content.") + file->second] = file->first;
            image.meta->file_extension = file->second;
        } else {
            qCInfo(lcScrivBinder).noquote() << "The Sources image" << title << "holds no picture; exported without one";
        }
        return image;
    }
    BinderItem text = item(uuid, TYPE_TEXT, title, source_meta);
    Blocks blocks;
    if (type == QLatin1String(SOURCE_TABLE)) {
        blocks = table_blocks_from_source(source);
    } else if (type == QLatin1String(SOURCE_STYLED_BOX)) {
        for (const StyledBoxText& part : styled_box_texts(source))
            blocks.append(paragraph(part.text));
    } else {
        // A type other than image, table or styled box is read as HTML, including one that is not
        // recognised.
        blocks = _expanded(json_string(source, "html"));
    }
    text.files[CONTENT_RTF] = utf8(rtf_document(blocks, options_.first_line_indent ? options_.indent_twips : 0));
    return text;
}

std::optional<QString> BinderBuilder::_prose_rtf_with_text(const QString& html, bool indent)
{
    // Read once: reading the HTML is most of an export's time.
    const Blocks blocks = html_to_blocks(html);
    // The test comes before the inserts are expanded, so blank prose costs no lookup of sources.
    if (blocks_to_plain(blocks).isEmpty())
        return std::nullopt;
    return rtf_document(expand_inserts_in_blocks(blocks, resolver_),
                        indent && options_.first_line_indent ? options_.indent_twips : 0);
}

// Blank prose still gives an RTF document, one without blocks, so callers can store a content file
// in either case.
QString BinderBuilder::_prose_rtf(const QString& html, bool indent)
{
    return _prose_rtf_with_text(html, indent).value_or(rtf_document({}));
}

Blocks BinderBuilder::_expanded_with_text(const QString& html)
{
    const Blocks blocks = html_to_blocks(html);
    return blocks_to_plain(blocks).isEmpty() ? Blocks() : expand_inserts_in_blocks(blocks, resolver_);
}

// Unlike _expanded_with_text, this keeps the blocks of HTML that holds no text.
Blocks BinderBuilder::_expanded(const QString& html)
{
    return expand_inserts_in_blocks(html_to_blocks(html), resolver_);
}

Blocks BinderBuilder::_resolve_token(const QString& token) const
{
    const std::optional<InsertToken> insert = InsertToken::parse(token);
    if (!insert)
        return {};
    const ordered_json* source = source_item_by_id(project_.gallery_albums.read(), insert->source_id);
    if (!source)
        return {};
    // A source that cannot be turned into blocks costs its own insert and a log line; the
    // exception does not end the export.
    try {
        return blocks_from_source(*source);
    } catch (const std::exception& e) {
        qCWarning(lcScrivBinder).noquote() << "The insert" << token << "was left out:" << e.what();
        return {};
    }
}

// Keeps the order of the tags and drops blank and repeated ones: "war", " war" and "" give a
// single id.
QList<int> BinderBuilder::_keyword_ids(const QStringList& tags)
{
    QList<int> ids;
    for (const QString& tag : tags)
        if (const int id = _keyword_id(tag.trimmed()); id > 0 && !ids.contains(id))
            ids.append(id);
    return ids;
}

// An id is the keyword's place in the list plus one, which leaves 0 free to mean none. The list
// may only grow at its end, because items already hold these ids. Titles are compared with case,
// so "War" and "war" are two keywords.
int BinderBuilder::_keyword_id(const QString& title)
{
    if (title.isEmpty())
        return 0;
    for (const Keyword& keyword : keywords_)
        if (keyword.title == title)
            return keyword.id;
    keywords_.append({int(keywords_.size()) + 1, title});
    return keywords_.last().id;
}

void BinderBuilder::_link_bookmarks(QList<BinderItem>& top)
{
    // The tree is complete: pointers into it stay valid while only bookmarks change.
    QHash<QString, BinderItem*> by_uuid;
    collect_items(top, by_uuid);
    const ordered_json& albums = project_.gallery_albums.read();
    for (const QString& folder : source_folder_names(albums)) {
        for (const ordered_json& source : *source_folder(albums, folder)) {
            const QString source_id = json_string(source, "id");
            // Two lookups in a row: project id to exported uuid, then uuid to item. An id that was
            // not exported falls through both and ends as a null pointer.
            BinderItem* from = by_uuid.value(exported_.value(source_id));
            if (source_id.isEmpty() || !from)
                continue;
            // Catches a target repeated within one source's links.
            QSet<QString> linked;
            for (const QString& target_id : json_string_list(source, "links")) {
                // The target may be any object that went through _give_uuid, such as a scene,
                // card, book or another source. Links to objects that were not exported, and a
                // source's link to itself, are passed over.
                BinderItem* to = by_uuid.value(exported_.value(target_id));
                if (!to || to == from || linked.contains(to->uuid))
                    continue;
                linked.insert(to->uuid);
                from->bookmarks.append({to->uuid, to->title});
                // The target gets a bookmark back, so the connection can be followed from either
                // end.
                to->bookmarks.append({from->uuid, from->title});
            }
        }
    }
}

}  // namespace scriv
