/*
 * Two undoable commands on the story's outline, with the text helpers they need. Merging folds the
 * children, text, tags and source links of the consumed siblings into the survivor and takes those
 * siblings out of the parent; splitting deals the target's children out to new siblings placed
 * after it. Each command records the old state in its first redo() and computes later ones from
 * that record, so repeating a redo gives the same result. undo() writes the record back.
 */
#include "planning/merge_split_commands.h"

#include "model/color_tables.h"
#include "model/html_text.h"
#include "planning/planning_log.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

Q_LOGGING_CATEGORY(lcPlanning, "planning")

namespace {

// A card's stored text is lean HTML that need not hold a single tag: "Tom &amp; Jerry" is what
// the card editor keeps for "Tom & Jerry". Such a text is HTML too, or escaping it again would
// change the words the card shows.
bool card_text_is_html(const QString& text)
{
    // Matches "&amp;", "&#39;" and "&#x27;", but not the bare ampersand of "Tom & Jerry", where a
    // space follows.
    static const QRegularExpression CHARACTER_REFERENCE(
        QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z][a-zA-Z0-9]*);"));
    return _looks_like_html(text) || CHARACTER_REFERENCE.match(text).hasMatch();
}

template <typename T>
std::shared_ptr<T> held_as(const StoryObject& object)
{
    // Null when the object is of another kind, which callers use as their test for the kind.
    const auto* pointer = std::get_if<std::shared_ptr<T>>(&object);
    return pointer ? *pointer : nullptr;
}

ordered_json* source_item(Project& project, const QString& folder, const QString& item_id)
{
    ordered_json& albums = project.gallery_albums.edit();
    auto album = albums.find(folder.toStdString());
    // Null when the folder or the item is gone. Otherwise the pointer leads into the project's own
    // data and holds only as long as the album isn't changed in size.
    if (album == albums.end() || !album->is_array())
        return nullptr;
    for (ordered_json& item : *album)
        if (item.is_object() && json_string(item, "id") == item_id)
            return &item;
    return nullptr;
}

}  // namespace

QString _join_plain_text(const QStringList& texts)
{
    QStringList kept;
    // Blank texts leave no gap: " a ", "" and "b" give "a" and "b" with one empty line between
    // them.
    for (const QString& text : texts)
        if (!text.trimmed().isEmpty())
            kept.append(text.trimmed());
    return kept.join(QStringLiteral("\n\n"));
}

QString _concat_card_text(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts)
        if (!text.trimmed().isEmpty())
            kept.append(text);
    if (kept.isEmpty())
        return {};
    // Plain texts stay plain as long as all of them are. A single HTML text turns the result into
    // HTML, and the plain ones among them become paragraphs first, so that their characters are
    // not read as markup.
    if (std::none_of(kept.cbegin(), kept.cend(), card_text_is_html))
        return _join_plain_text(kept);
    QStringList fragments;
    for (const QString& text : kept)
        fragments.append(card_text_is_html(text) ? text : plain_text_as_html_paragraph(text));
    return _concat_html_contents(fragments);
}

int _dominant_card_theme(const QList<int>& card_themes)
{
    if (card_themes.isEmpty())
        return 0;
    QHash<int, int> counts;
    for (int theme : card_themes)
        ++counts[theme];
    int winner = card_themes.first();
    int top = 0;
    int runner_up = 0;
    // The hash has no fixed order, so the second-best count is kept as well to detect a tie.
    // Themes 2, 3, 3 give top 2 and runner-up 1, so 3 wins. Themes 2, 3 give 1 and 1, and the
    // first card's theme, 2, is taken.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > top) {
            runner_up = top;
            top = it.value();
            winner = it.key();
        } else if (it.value() > runner_up) {
            runner_up = it.value();
        }
    }
    const bool clear_winner = counts.size() == 1 || top > runner_up;
    // A winning number outside the colour table is dropped in favour of the first card's theme,
    // which is returned without this test.
    const bool in_table = winner >= 0 && winner < int(themes.size());
    return clear_winner && in_table ? winner : card_themes.first();
}

QString _suffix_letters(int n)
{
    QString letters;
    // Counts like spreadsheet columns, with no letter for zero: 0 is A and 25 is Z. For 26 the
    // value starts at 27, gives A, goes on with 1, gives A again and ends as AA.
    for (int value = n + 1; value > 0; value = (value - 1) / 26)
        letters.prepend(QChar(u'A' + (value - 1) % 26));
    return letters;
}

void _migrate_source_links(Project& project, const QStringList& consumed_ids, const QString& survivor_id,
                           QList<SourceLinkBackup>* backup)
{
    if (consumed_ids.isEmpty())
        return;
    ordered_json& albums = project.gallery_albums.edit();
    for (auto album = albums.begin(); album != albums.end(); ++album) {
        if (!album->is_array())
            continue;
        for (ordered_json& item : *album) {
            const ordered_json links = json_array(item, "links");
            const bool linked = std::any_of(links.begin(), links.end(), [&](const ordered_json& link) {
                return link.is_string() && consumed_ids.contains(to_qstring(link));
            });
            // Items that link to none of the consumed objects are left as they are and get no
            // backup entry.
            if (!linked)
                continue;
            // Taken before the links are rewritten. The whole list is kept because several old ids
            // may become one, which can't be traced back.
            if (backup)
                backup->append({QString::fromStdString(album.key()), json_string(item, "id"), links});
            ordered_json rewritten = ordered_json::array();
            QSet<QString> seen;
            for (const ordered_json& link : links) {
                if (!link.is_string()) {
                    rewritten.push_back(link);
                    continue;
                }
                // With a and b consumed by s, the links a, s, b, c become s, c: a turns into s,
                // and the later s and b are repeats. The first place of each id is kept, and
                // entries that are not strings pass through unchanged.
                const QString id = consumed_ids.contains(to_qstring(link)) ? survivor_id : to_qstring(link);
                if (!seen.contains(id)) {
                    seen.insert(id);
                    rewritten.push_back(id);
                }
            }
            item["links"] = rewritten;
        }
    }
}

void _restore_source_links(Project& project, const QList<SourceLinkBackup>& backup)
{
    // An item or folder that no longer exists is passed over.
    for (const SourceLinkBackup& entry : backup)
        if (ordered_json* item = source_item(project, entry.folder, entry.item_id))
            (*item)["links"] = entry.links;
}

MergeBubblesCmd::MergeBubblesCmd(CommandHost& host, StoryObject survivor, const QList<StoryObject>& consumed,
                                 StoryObject parent, QUndoCommand* parent_command)
    : QUndoCommand(parent_command), host_(host), survivor_(std::move(survivor)), consumed_([&] {
          // Only siblings of the survivor's own kind can be folded into it.
          QList<StoryObject> kept;
          // Compares with the member, as the parameter has already been moved from. Members are
          // initialised in the order of their declaration, so survivor_ has to be declared before
          // consumed_ and level_.
          for (const StoryObject& object : consumed)
              if (object.index() == survivor_.index() && !same_story_object(object, survivor_))
                  kept.append(object);
          return kept;
      }()),
      parent_(std::move(parent)), level_(_level_of_model(survivor_))
{
    setText(QStringLiteral("Merge %1s").arg(level_));
}

void MergeBubblesCmd::_capture()
{
    parent_children_ = _children_attr_of(parent_);
    survivor_children_ = _children_attr_of(survivor_);
    // Runs parallel to consumed_: the same index means the same object in _merge_children() and
    // undo(). The consumed objects' texts need no copy, as the merge only reads them.
    for (const StoryObject& object : consumed_)
        consumed_children_.append(_children_attr_of(object));
    if (const QString* summary = story_summary(survivor_))
        survivor_summary_ = *summary;
    if (const auto scene = held_as<Scene>(survivor_))
        scene_text_ = SceneText{scene->book_versions, scene->screenplay_versions, scene->notes, scene->version_stats};
    if (const auto card = held_as<Card>(survivor_))
        card_text_ = CardText{card->text, card->tags, card->theme};
    captured_ = true;
}

void MergeBubblesCmd::_merge_children()
{
    // Starts from the recorded children, followed by those of each consumed object in order. The
    // consumed objects are emptied, so that a child doesn't sit under two parents.
    QList<StoryObject> children = survivor_children_;
    for (qsizetype i = 0; i < consumed_.size(); ++i) {
        children += consumed_children_[i];
        set_children_of(consumed_[i], {});
    }
    set_children_of(survivor_, children);
}

void MergeBubblesCmd::_merge_scene_text(Scene& survivor)
{
    QList<std::shared_ptr<Scene>> consumed;
    for (const StoryObject& object : consumed_)
        consumed.append(held_as<Scene>(object));
    for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot) {
        // The survivor's part comes from the record, not from the scene: after an earlier redo the
        // scene itself may hold merged text, and the consumed text would be added twice.
        QStringList book{scene_text_->book_versions[slot]};
        QStringList screenplay{scene_text_->screenplay_versions[slot]};
        for (const auto& scene : consumed) {
            book.append(scene->book_versions[slot]);
            screenplay.append(scene->screenplay_versions[slot]);
        }
        survivor.store_text(SceneTextKind::Book, slot, _concat_html_contents(book));
        survivor.store_text(SceneTextKind::Screenplay, slot, _concat_html_contents(screenplay));
    }
    QStringList notes{scene_text_->notes};
    for (const auto& scene : consumed)
        notes.append(scene->notes);
    survivor.notes = _join_plain_text(notes);
    // Set back to the recorded figures after the texts are stored, so the sum is exactly those
    // plus each consumed scene's, whatever the survivor held by then.
    survivor.version_stats = scene_text_->version_stats;
    for (const auto& scene : consumed)
        add_scene_stats(survivor.version_stats, scene->version_stats);
}

void MergeBubblesCmd::_merge_card(Card& survivor)
{
    QStringList texts{card_text_->text};
    QStringList tags = card_text_->tags;
    QList<int> card_themes{card_text_->theme};
    for (const StoryObject& object : consumed_) {
        const auto card = held_as<Card>(object);
        texts.append(card->text);
        // The survivor's tags keep their order and new ones follow: a, b merged with b, an empty
        // tag and c gives a, b, c.
        for (const QString& tag : card->tags)
            if (!tag.isEmpty() && !tags.contains(tag))
                tags.append(tag);
        card_themes.append(card->theme);
    }
    survivor.text = _concat_card_text(texts);
    survivor.tags = tags;
    // The survivor's theme is first in the list, so it decides a tie.
    survivor.theme = _dominant_card_theme(card_themes);
}

void MergeBubblesCmd::redo()
{
    // Only before the first change; a later capture would record merged values as the old ones.
    if (!captured_)
        _capture();
    if (level_ != QLatin1String("Card"))
        _merge_children();
    if (const auto scene = held_as<Scene>(survivor_))
        _merge_scene_text(*scene);
    if (const auto card = held_as<Card>(survivor_))
        _merge_card(*card);
    if (QString* summary = story_summary(survivor_)) {
        QStringList summaries{survivor_summary_};
        // Relies on the consumed objects, being of the survivor's kind, having a summary whenever
        // it has one.
        for (const StoryObject& object : consumed_)
            summaries.append(*story_summary(object));
        *summary = _join_plain_text(summaries);
    }
    QStringList consumed_ids;
    for (const StoryObject& object : consumed_)
        consumed_ids.append(story_id(object));
    // Filled anew by each redo, so that backups of an earlier run don't pile up.
    link_backup_.clear();
    _migrate_source_links(host_.command_project(), consumed_ids, story_id(survivor_), &link_backup_);

    QList<StoryObject> siblings = _children_attr_of(parent_);
    // Matches by object, not by position, so the siblings that stay keep their order.
    siblings.removeIf([this](const StoryObject& sibling) {
        return std::any_of(consumed_.cbegin(), consumed_.cend(),
                           [&](const StoryObject& object) { return same_story_object(object, sibling); });
    });
    set_children_of(parent_, siblings);
    _refresh();
}

void MergeBubblesCmd::_restore_fields()
{
    if (const auto scene = held_as<Scene>(survivor_)) {
        scene->book_versions = scene_text_->book_versions;
        scene->screenplay_versions = scene_text_->screenplay_versions;
        scene->notes = scene_text_->notes;
        scene->version_stats = scene_text_->version_stats;
    }
    if (const auto card = held_as<Card>(survivor_)) {
        card->text = card_text_->text;
        card->tags = card_text_->tags;
        card->theme = card_text_->theme;
    }
    if (QString* summary = story_summary(survivor_))
        *summary = survivor_summary_;
}

void MergeBubblesCmd::undo()
{
    if (!captured_)
        return;
    _restore_fields();
    if (level_ != QLatin1String("Card")) {
        set_children_of(survivor_, survivor_children_);
        for (qsizetype i = 0; i < consumed_.size(); ++i)
            set_children_of(consumed_[i], consumed_children_[i]);
    }
    // The recorded list still holds the consumed objects, so they return to their old places among
    // the siblings.
    set_children_of(parent_, parent_children_);
    _restore_source_links(host_.command_project(), link_backup_);
    _refresh();
}

void MergeBubblesCmd::_refresh()
{
    refresh_story_views(host_, QStringLiteral("Merge"), level_ != QLatin1String("Card"));
}

// The title reads the target before it is moved into the member, since the base class is
// initialised first. Fewer than two pieces are raised to two.
SplitBubblesCmd::SplitBubblesCmd(CommandHost& host, StoryObject target, int pieces, StoryObject parent,
                                 QUndoCommand* parent_command)
    : QUndoCommand(QStringLiteral("Split %1").arg(_level_of_model(target)), parent_command), host_(host),
      target_(std::move(target)), pieces_wanted_(std::max(2, pieces)), parent_(std::move(parent))
{
}

void SplitBubblesCmd::_make_pieces(int count)
{
    const QString type = _level_of_model(target_);
    const QString* summary = story_summary(target_);
    // One fewer than the count, because the target itself stays as the first piece. An object
    // named "Storm" split in three gains "Storm A" and "Storm B", each with a copy of its summary
    // where both have one.
    for (int j = 0; j < count - 1; ++j) {
        const StoryObject piece =
            story_object_from(new_outline_object(type, story_name(target_) + QLatin1Char(' ') + _suffix_letters(j)));
        if (QString* piece_summary = story_summary(piece); piece_summary && summary)
            *piece_summary = *summary;
        pieces_.append(piece);
    }
}

void SplitBubblesCmd::redo()
{
    if (!captured_) {
        target_children_ = _children_attr_of(target_);
        parent_children_ = _children_attr_of(parent_);
    }
    const int n = int(target_children_.size());
    // No more pieces than children: 5 wanted with 3 children gives 3. Without children the wanted
    // number stands and all pieces are empty. A single child gives 1, and nothing is split.
    const int count = n > 0 ? std::min(pieces_wanted_, n) : pieces_wanted_;
    // Made in the first run only; a redo after an undo brings back the same objects, not new ones.
    if (!captured_ && count >= 2)
        _make_pieces(count);
    captured_ = true;
    if (count >= 2 && !pieces_.isEmpty()) {
        QList<QList<StoryObject>> chunks;
        qsizetype start = 0;
        for (int piece = 0; piece < count; ++piece) {
            // The first pieces take the remainder: 7 children in 3 pieces make 3, 2 and 2,
            // starting at 0, 3 and 5.
            const int size = n / count + (piece < n % count ? 1 : 0);
            chunks.append(target_children_.mid(start, size));
            start += size;
        }
        set_children_of(target_, chunks.first());
        // The first chunk stayed with the target, hence the shift by one.
        for (qsizetype j = 0; j < pieces_.size(); ++j)
            set_children_of(pieces_[j], chunks[j + 1]);

        QList<StoryObject> siblings = _children_attr_of(parent_);
        qsizetype at = std::find_if(siblings.cbegin(), siblings.cend(),
                                    [&](const StoryObject& sibling) { return same_story_object(sibling, target_); })
                       - siblings.cbegin();
        // Just after the target, or at the end when the parent doesn't list it. Each insertion
        // moves on by one, which keeps the pieces in order.
        at = at < siblings.size() ? at + 1 : siblings.size();
        for (const StoryObject& piece : pieces_)
            siblings.insert(at++, piece);
        set_children_of(parent_, siblings);
    }
    refresh_story_views(host_, QStringLiteral("Split"), true);
}

void SplitBubblesCmd::undo()
{
    if (!captured_)
        return;
    set_children_of(target_, target_children_);
    set_children_of(parent_, parent_children_);
    // The children are back under the target, so the pieces let go of them. The pieces themselves
    // stay in the command for the next redo.
    for (const StoryObject& piece : pieces_)
        set_children_of(piece, {});
    refresh_story_views(host_, QStringLiteral("Split"), true);
}
