/*
 * Marks each frame of the master settings that ignores blanks with the ids of the scenes for which
 * it has something to show. read() loads both JSON documents and picks the book, and yields an
 * object only when all of that worked. detect() then changes the settings in memory and write()
 * puts them on disk, in that order: the count detect() leaves behind decides whether write()
 * touches the file. The constructor and detect() walk the same frame lists, so the flag that asks
 * for the designer agrees with the work to be done.
 */
#include "designed_book/blank_frames.h"

#include "designed_book/master_settings.h"
#include "designer/frame_queries.h"
#include "model/project_container.h"
#include "platform/json_text.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcBlankFrames, "torvel.designed_book.blank_frames")

bool holds_id(const ordered_json& record, const std::string& id, int depth)
{
    if (!record.is_object())
        return false;
    if (record.contains("id") && record["id"].is_string() && record["id"].get<std::string>() == id)
        return true;
    // The depth picks the key of the children: a book (0) holds "acts", an act (1) "chapters", a
    // chapter (2) "scenes". A scene is depth 3, where the test below stops before the array is
    // read past its end.
    static const char* const CHILDREN[] = {"acts", "chapters", "scenes"};
    if (depth >= 3 || !record.contains(CHILDREN[depth]) || !record[CHILDREN[depth]].is_array())
        return false;
    for (const ordered_json& child : record[CHILDREN[depth]])
        if (holds_id(child, id, depth + 1))
            return true;
    return false;
}

// The book whose id is `id`, else the one holding an act, chapter or scene of that id.
const ordered_json* target_book(const ordered_json& project, const std::string& id)
{
    const ordered_json& books = json_array(project, "books");
    for (const ordered_json& book : books)
        if (book.is_object() && json_string(book, "id").toStdString() == id)
            return &book;
    // A second pass, so that a book's own id wins over an equal id nested in an earlier book.
    for (const ordered_json& book : books)
        if (holds_id(book, id, 0))
            return &book;
    return nullptr;
}

// Every frame list of the master settings: the master layout's, each other layout's and each
// only-frames page's.
QList<ordered_json*> frame_lists(ordered_json& master)
{
    // The pointers lead into `master` itself: writing through them changes the settings, and they
    // hold only while no list or group is added or removed.
    QList<ordered_json*> lists;
    const auto add = [&](ordered_json& holder, const char* key) {
        if (holder.is_object() && holder.contains(key) && holder[key].is_array())
            lists.append(&holder[key]);
    };
    add(master, "master_layout_frames");
    for (const char* groups : {"other_frames", "only_frames_items"})
        if (master.contains(groups) && master[groups].is_array())
            for (ordered_json& group : master[groups])
                add(group, "frames");
    return lists;
}

}  // namespace

BlankFrameDetection::BlankFrameDetection(ordered_json master, ordered_json book)
    : master_(std::move(master)), book_(std::move(book))
{
    // Walks the member, as the parameter has been moved from.
    for (ordered_json* frames : frame_lists(master_))
        for (const ordered_json& frame : *frames)
            needs_designer_ = needs_designer_ || (frame.is_object() && json_truthy(frame, "ignore_blanks"));
}

std::optional<BlankFrameDetection> BlankFrameDetection::read(const QString& compile_dir, const QString& staged_project)
{
    ordered_json master;
    try {
        QFile file(QDir(compile_dir).filePath(MASTER_SETTINGS_FILE_NAME));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        master = loads(file.readAll().toStdString());
    } catch (const std::exception& e) {
        qCWarning(lcBlankFrames, "Blank detection: master_settings.json cannot be read: %s", e.what());
        return std::nullopt;
    }
    ordered_json project;
    try {
        project = read_tvl_dict(staged_project);
    } catch (const std::exception& e) {
        qCWarning(lcBlankFrames, "Blank detection: the staged project cannot be read: %s", e.what());
        return std::nullopt;
    }
    const std::string book_id = json_string(json_object(master, "book"), "id").toStdString();
    const ordered_json* book = target_book(project, book_id);
    if (!book) {
        qCWarning(lcBlankFrames, "Blank detection: no book of id %s in the staged project", book_id.c_str());
        return std::nullopt;
    }
    // The book is copied, since the pointer leads into `project`, which ends with this function.
    return BlankFrameDetection(std::move(master), *book);
}

void BlankFrameDetection::detect(const QGraphicsScene* designer_scene)
{
    if (!designer_scene) {
        qCWarning(lcBlankFrames, "Blank detection skipped: the designer is not built");
        return;
    }
    // Starts again at 0, so that a repeated call does not add to the earlier count.
    enriched_ = 0;
    for (ordered_json* frames : frame_lists(master_)) {
        for (ordered_json& frame : *frames) {
            if (!frame.is_object() || !json_truthy(frame, "ignore_blanks"))
                continue;
            const FrameItem* item = find_frame_item_by_name(designer_scene, json_string(frame, "name"));
            const QStringList ids =
                item ? compute_frame_non_blank_scene_ids(designer_scene, item, book_) : QStringList();
            frame["non_blank_context_ids"] = ids;
            // Counts a frame given an empty list too, so write() saves the file even if no frame
            // was found by name.
            ++enriched_;
        }
    }
}

int BlankFrameDetection::write(const QString& compile_dir) const
{
    if (enriched_ == 0)
        return 0;
    try {
        write_master_settings(master_, compile_dir);
    } catch (const std::exception& e) {
        qCWarning(lcBlankFrames, "Blank detection: master_settings.json cannot be written: %s", e.what());
        return 0;
    }
    qCInfo(lcBlankFrames, "Blank detection enriched %d frame(s)", enriched_);
    return enriched_;
}
