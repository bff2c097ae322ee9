/*
 * Builds a project, copies it, and turns it to and from its dictionary. The readers start from a
 * constructed Project and overwrite what the record supplies, so the constructor's values are also
 * the fallbacks. The dictionary writers meet in _dict_with and differ only in how the two large
 * records, albums and designer state, reach it. The story tree, cards and work boxes are held by
 * shared pointers, so copies are made level by level down to the cards. Order matters when
 * reading: the integrity blob is opened after the scenes and creation time are in place, and tags
 * are completed after the cards and atlas.
 */
#include "model/project.h"

#include "model/compass_sections.h"
#include "model/model_log.h"
#include "model/project_integrity.h"
#include "model/record_room.h"
#include "model/scene_text_cache.h"
#include "model/story_walk.h"
#include "platform/torvel_core.h"

#include <QDateTime>

#include <atomic>
#include <utility>

namespace {

quint64 next_project_serial()
{
    // Atomic because projects may be made on several threads at once. The increment comes before
    // the return, so the first project gets 1 and 0 is not a number handed out at the start.
    static std::atomic<quint64> last{0};
    return ++last;
}

const QString FIRST_TIMELINE = QStringLiteral("Timeline 1");

QList<Report> read_reports(const ordered_json& d)
{
    QList<Report> reports;
    for (const auto& record : json_array(d, "reports"))
        reports.append(Report::from_dict(record));
    return reports;
}

// New ids for the books and everything below them, so two projects made from one template never
// share an id. Cards keep theirs.
void give_new_ids(const QList<std::shared_ptr<Book>>& books)
{
    // Changes the objects behind the pointers, not copies of them, so the books passed in must not
    // belong to another project as well.
    for (const auto& book : books)
        book->id = new_uuid();
    for_each_act(books, [](const auto&, const auto& act) { act->id = new_uuid(); });
    for_each_chapter(books, [](const auto&, const auto&, const auto& chapter) {
        chapter->id = new_uuid();
        for (const auto& scene : chapter->scenes)
            scene->id = new_uuid();
    });
}

template <typename T, typename Copy>
QList<std::shared_ptr<T>> copies_of(const QList<std::shared_ptr<T>>& list, const Copy& copy)
{
    QList<std::shared_ptr<T>> copies;
    copies.reserve(list.size());
    for (const auto& item : list)
        copies.append(copy(item));
    return copies;
}

// A copy of `object` whose list of children `member` holds their copies made by `copy_child`.
template <typename T, typename Child, typename CopyChild>
std::shared_ptr<T> copy_with_children(const T& object, QList<std::shared_ptr<Child>> T::*member,
                                      const CopyChild& copy_child)
{
    // The copy constructor copies only the pointers to the children, so for a moment both objects
    // share them. The next statement swaps in the copied children; without it, an edit to a child
    // would show in both trees.
    auto copy = std::make_shared<T>(object);
    (*copy).*member = copies_of(object.*member, copy_child);
    return copy;
}

std::shared_ptr<Card> card_copy(const std::shared_ptr<Card>& card) { return std::make_shared<Card>(*card); }

// A work box holds its cards by pointer, so copying the box alone, as card_copy does for a card,
// would leave both boxes with the same cards.
std::shared_ptr<WorkBox> work_box_copy(const std::shared_ptr<WorkBox>& box)
{
    return copy_with_children(*box, &WorkBox::cards, card_copy);
}

std::shared_ptr<Scene> scene_copy(const std::shared_ptr<Scene>& scene) { return scene->detached_copy(); }

// Copies of the books down to their scenes, each scene's made by `copy_scene`.
QList<std::shared_ptr<Book>> books_copied(const QList<std::shared_ptr<Book>>& books, const SceneCopy& copy_scene)
{
    // The copiers are built from the bottom up, each capturing the one below by reference. That
    // holds because copies_of runs them before this function returns.
    const auto chapter = [&](const std::shared_ptr<Chapter>& c) {
        return copy_with_children(*c, &Chapter::scenes, copy_scene);
    };
    const auto act = [&](const std::shared_ptr<Act>& a) { return copy_with_children(*a, &Act::chapters, chapter); };
    return copies_of(books, [&](const std::shared_ptr<Book>& b) { return copy_with_children(*b, &Book::acts, act); });
}

}  // namespace

Project::Project()
    : created_at(QDateTime::currentSecsSinceEpoch()), compass_settings(default_compass_settings()),
      serial_(next_project_serial())
{
    auto chapter = std::make_shared<Chapter>(QStringLiteral("Chapter 1"));
    chapter->scenes.append(std::make_shared<Scene>(QStringLiteral("Scene 1")));
    auto act = std::make_shared<Act>(QStringLiteral("Act 1"));
    act->chapters.append(chapter);
    auto book = std::make_shared<Book>(QStringLiteral("Book 1"));
    book->acts.append(act);
    books.append(book);
    timelines.insert(FIRST_TIMELINE, Timeline(FIRST_TIMELINE));
}

// Returns the project's own scenes, not copies: a change made through the list changes the
// project. Use detached_scenes() for another thread.
QList<std::shared_ptr<Scene>> Project::get_flat_scenes() const
{
    QList<std::shared_ptr<Scene>> scenes;
    for_each_chapter(books,
                     [&scenes](const auto&, const auto&, const auto& chapter) { scenes.append(chapter->scenes); });
    return scenes;
}

QList<std::shared_ptr<Card>> Project::get_all_cards() const
{
    QList<std::shared_ptr<Card>> cards;
    for (const auto& scene : get_flat_scenes())
        cards.append(scene->cards);
    return cards;
}

AtlasItem& Project::add_or_get_tag(const QString& tag, const QString& category, const std::optional<QString>& name)
{
    return atlas.add_or_get_tag(tag, category, name);
}

// Depends on the scene ids in reading order and on created_at, so adding, removing or moving a
// scene gives other input, while editing a scene's text does not.
QString Project::get_fingerprint() const
{
    QStringList ids;
    for (const auto& scene : get_flat_scenes())
        ids.append(scene->id);
    return torvel_core::project_fingerprint(ids, created_at);
}

void Project::mark_tarnished(const QString& reason)
{
    if (!tarnished)
        qCWarning(lcModel).noquote() << "Project tarnished: " + reason;
    tarnished = true;
    // Tested apart from the flag: a project tarnished with an empty reason still takes the next
    // one given. After "a" and then "b", the reason stays "a" and only the first call logs.
    if (tarnish_reason.isEmpty())
        tarnish_reason = reason;
}

Project Project::detached_copy() const { return detached_copy(scene_copy); }

Project Project::detached_copy(const SceneCopy& copy_scene) const
{
    // This copy still shares every book, loose card and work box with the original, and the lines
    // below replace them. A new member that holds shared pointers must be replaced here too.
    Project copy(*this);
    // The copy constructor also copied the serial, and two projects under one number would be
    // taken for the same one by lookups keyed on it.
    copy.serial_ = next_project_serial();
    copy.books = books_copied(books, copy_scene);
    copy.uncategorized_cards = copies_of(uncategorized_cards, card_copy);
    copy.work_boxes = copies_of(work_boxes, work_box_copy);
    // A handful of small records: their own round trip is the copy.
    copy.timelines = TimelineMap::from_dict(timelines.to_dict());
    return copy;
}

QList<std::shared_ptr<Book>> Project::detached_books() const { return books_copied(books, scene_copy); }

// Walks the live tree without a lock, so call it while no other thread is editing the project;
// only the result is meant to be handed over.
QList<std::shared_ptr<const Scene>> Project::detached_scenes() const
{
    QList<std::shared_ptr<const Scene>> copies;
    for (const std::shared_ptr<Scene>& scene : get_flat_scenes())
        copies.append(scene->detached_copy());
    return copies;
}

ordered_json Project::to_dict() const&
{
    return _dict_with(gallery_albums.read(),
                      designer_state_cached ? designer_state_cached->read() : ordered_json::object());
}

ordered_json Project::to_dict() &&
{
    // The optional keeps a value after the move, but its record has been taken, so the project
    // should not be written again afterwards.
    ordered_json designer = designer_state_cached ? std::move(*designer_state_cached).take() : ordered_json::object();
    return _dict_with(std::move(gallery_albums).take(), std::move(designer));
}

// Both keys are left out altogether, not written empty. The container writer looks in the records
// set aside first and would store {} for a section found in neither place, so pass
// shared_records() along with this dictionary.
ordered_json Project::to_save_dict(StoryReuse* story) const { return _dict_with(std::nullopt, std::nullopt, story); }

RecordsAside Project::shared_records() const
{
    // The keys must equal the record keys of the container's sections: a save throws on a record
    // set aside under any other key.
    return {{"gallery_albums", gallery_albums.share()},
            {"designer", designer_state_cached ? designer_state_cached->share()
                                               : std::make_shared<const ordered_json>(ordered_json::object())}};
}

ordered_json Project::_dict_with(std::optional<ordered_json> sources, std::optional<ordered_json> designer,
                                 StoryReuse* story) const
{
    ordered_json d = record_with_room(25);  // the model's 23 keys and the two a save adds
    // Keys keep the order in which they are first assigned, so the order of these statements is
    // the order in the file.
    d["books"] =
        story ? books_record(books, [story](const std::shared_ptr<Scene>& scene) { return story->record_of(scene); })
              : write_shared_records(books);
    d["uncategorized_cards"] = write_shared_records(uncategorized_cards);
    d["work_boxes"] = write_shared_records(work_boxes);
    if (sources)
        d["gallery_albums"] = std::move(*sources);
    d["timelines"] = timelines.to_dict();
    d["atlas"] = atlas.to_dict();
    ordered_json report_records = ordered_json::array();
    for (const Report& report : reports)
        report_records.push_back(report.to_dict());
    d["reports"] = std::move(report_records);
    d["user_usage"] = ordered_json::object();
    d["integrity_blob"] = seal_integrity(*this);
    d["created_at"] = created_at;
    if (designer)
        d["designer"] = std::move(*designer);
    d["book_font_family"] = book_font_family;
    d["book_font_size"] = book_font_size;
    d["screenplay_font_family"] = screenplay_font_family;
    d["spell_check_enabled"] = spell_check_enabled;
    d["fixed_width_enabled"] = fixed_width_enabled;
    d["display_scope"] = display_scope;
    d["aggregate_separator_lines"] = aggregate_separator_lines;
    d["publisher_settings"] = publisher_settings;
    // A null or empty value is replaced by the defaults, so a project whose compass settings were
    // emptied is written with the default sections.
    d["compass_settings"] = compass_settings.empty() ? default_compass_settings() : compass_settings;
    // Anything but an object, null included, is written as {}; the two bubbles records below
    // follow the same rule.
    d["writing_goals"] = writing_goals.is_object() ? writing_goals : ordered_json::object();
    d["bubbles_data"] = bubbles_data.is_object() ? bubbles_data : ordered_json::object();
    d["bubbles_view_state"] = bubbles_view_state.is_object() ? bubbles_view_state : ordered_json::object();
    return d;
}

void Project::_read_cards_sources_and_reports(const ordered_json& d)
{
    uncategorized_cards = read_shared_records<Card>(d, "uncategorized_cards");
    work_boxes = read_shared_records<WorkBox>(d, "work_boxes");
    gallery_albums = json_object(d, "gallery_albums");
    reports = read_reports(d);
}

void Project::_read_editor_preferences(const ordered_json& d)
{
    // The fallback is the member's present value, which is the default only on a freshly
    // constructed project; both callers pass one.
    book_font_family = json_string(d, "book_font_family", book_font_family);
    book_font_size = int(json_int(d, "book_font_size", 12));
    screenplay_font_family = json_string(d, "screenplay_font_family", screenplay_font_family);
    spell_check_enabled = json_truthy(d, "spell_check_enabled", false);
    fixed_width_enabled = json_truthy(d, "fixed_width_enabled", false);
    display_scope = json_string(d, "display_scope");
    // Catches a scope stored as "" as well.
    if (display_scope.isEmpty())
        display_scope = QStringLiteral("Scene");
    aggregate_separator_lines = json_truthy(d, "aggregate_separator_lines", true);
    publisher_settings = json_object(d, "publisher_settings");
}

// Takes runtime_minutes as it stands now and sets the other totals to zero, so it must run after
// anything that restores the minutes.
void Project::_reset_user_usage() { user_usage = UserUsage{.runtime_minutes = runtime_minutes}; }

// Every tag on a card has an atlas item: scene cards first, then loose cards, then work boxes.
void Project::_complete_tags()
{
    // The list is local, so adding the loose and work-box cards to it leaves the scenes as they
    // were.
    QList<std::shared_ptr<Card>> cards = get_all_cards();
    cards.append(uncategorized_cards);
    for (const auto& box : work_boxes)
        cards.append(box->cards);
    for (const auto& card : cards)
        for (const QString& tag : card->tags)
            if (!tag.isEmpty())
                add_or_get_tag(tag);
}

Project Project::from_dict(const ordered_json& d)
{
    // Read leniently, any other JSON value would open as an empty project, and the next save
    // would write that over the file.
    if (!d.is_object())
        throw ModelReadError("the project record is not a JSON object");
    Project project;
    // Assigned even when the list is empty, so the constructor's starter book does not survive
    // here as it can in from_template_dict.
    project.books = read_shared_records<Book>(d, "books");
    project._read_cards_sources_and_reports(d);
    if (const ordered_json* timelines = json_find(d, "timelines"))
        project.timelines = TimelineMap::from_dict(*timelines);
    // The presence of the key decides: without it the project gets the legacy atlas, not the fresh
    // one the constructor gave it.
    project.atlas = json_find(d, "atlas") ? AtlasRecord::from_dict(json_object(d, "atlas")) : AtlasRecord::legacy();

    if (const ordered_json* created = json_find(d, "created_at"); created && created->is_number()) {
        // The fraction is dropped, so 1700000000.9 becomes 1700000000. A result of 0, as from 0.5,
        // is ignored and the time of construction stays.
        if (const qint64 seconds = qint64(created->get<double>()); seconds != 0)
            project.created_at = seconds;
    }
    // Needs the books and created_at already read, since the fingerprint is computed from them.
    open_integrity(project, json_find(d, "integrity_blob"));
    project._reset_user_usage();
    project._read_editor_preferences(d);
    // Must follow the atlas and all three card sources: reading the atlas later would replace the
    // items added here.
    project._complete_tags();
    project.compass_settings = merge_compass_settings(json_object(d, "compass_settings"));
    project.writing_goals = json_object(d, "writing_goals");
    project.bubbles_data = json_object(d, "bubbles_data");
    project.bubbles_view_state = json_object(d, "bubbles_view_state");
    project.designer_state_cached = json_object(d, "designer");
    return project;
}

Project Project::take_from_dict(ordered_json& d)
{
    // What from_dict would copy: an object under the key, else an empty one.
    const auto take = [&d](const char* key) {
        // On a value that is not an object, find returns end(), so nothing is taken and from_dict
        // below throws its usual error.
        const auto found = d.find(key);
        return found != d.end() && found->is_object() ? std::exchange(*found, ordered_json::object())
                                                      : ordered_json::object();
    };
    // Taken before from_dict, which then finds only the empty objects left in `d` and copies no
    // images. It assigns both members itself, so the real records go in afterwards.
    ordered_json albums = take("gallery_albums");
    ordered_json designer = take("designer");
    Project project = from_dict(d);
    project.gallery_albums = std::move(albums);
    project.designer_state_cached = std::move(designer);
    return project;
}

Project Project::from_template_dict(const ordered_json& d)
{
    Project project;
    auto books = read_shared_records<Book>(d, "books");
    give_new_ids(books);
    // A template without books keeps the constructor's starter tree, so the new project has a
    // scene to write in.
    if (!books.isEmpty())
        project.books = std::move(books);
    project._read_cards_sources_and_reports(d);
    if (const ordered_json* timelines = json_find(d, "timelines"))
        project.timelines = TimelineMap::from_dict(*timelines);
    // Unlike from_dict, a missing or unusable atlas leaves the fresh one in place.
    if (const ordered_json* atlas = json_find(d, "atlas"); atlas && atlas->is_object())
        project.atlas = AtlasRecord::from_dict(*atlas);
    project._read_editor_preferences(d);
    project._reset_user_usage();
    project.writing_goals = json_object(d, "writing_goals");
    // The template's created_at, compass settings, bubbles records and designer state are not
    // read, so these keep the values of a new project.
    return project;
}
