/*
 * Turns an import plan into books and Sources items and hands them to the host. The work has two
 * halves: build_import makes all objects from the plan and the package without touching the host,
 * and add_built_import then puts them into the project. Books are built before Sources because
 * their scenes fill the SceneLinks from which the Sources items get their links. import_scrivener
 * is the entry from the user interface: it asks for the folder, runs the wizard and reports its
 * result, while load_for_wizard supplies the parsed package and the proposed roles.
 */
#include "interchange/scriv_import.h"

#include "interchange/scriv_import_wizard.h"
#include "interchange/scriv_package.h"
#include "model/source_items.h"
#include "model/text_statistics.h"
#include "model/version_slots.h"
#include "platform/guarded.h"
#include "platform/picture_files.h"
#include "platform/prompts.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScrivImport)

namespace {

// Stands in for an empty text, both in a scene's first slot and in a Sources text item.
const QString EMPTY_HTML = QStringLiteral("<p>&nbsp;</p>");

std::shared_ptr<Scene> scene_from(const PlanScene& record)
{
    auto scene = std::make_shared<Scene>(record.name.isEmpty() ? QStringLiteral("Untitled Scene") : record.name);
    scene->summary = record.summary;
    scene->notes = record.notes;
    scene->store_text(SceneTextKind::Book, 1, record.content_html.isEmpty() ? EMPTY_HTML : record.content_html);
    const QString status = record.status.isEmpty() ? QStringLiteral("Draft") : record.status;
    scene->version_statuses[1] = status;
    // Slot 1 holds the scene's main text, so older versions start at 2. A version without words
    // takes no slot: of a text, a blank and another text, the two texts go to slots 2 and 3.
    // Versions beyond VERSION_SLOT_COUNT are left out.
    int slot = 2;
    for (const QString& version : record.versions) {
        if (slot > VERSION_SLOT_COUNT)
            break;
        if (count_words_in_html(version) == 0)
            continue;
        scene->store_text(SceneTextKind::Book, slot, version);
        scene->version_statuses[slot] = QStringLiteral("Draft");
        ++slot;
    }
    // An empty version shows the scene's own status, not one it never had.
    for (; slot <= VERSION_SLOT_COUNT; ++slot)
        scene->version_statuses[slot] = status;
    scene->current_version = 1;
    scene->publish = record.publish;
    for (const PlanCard& card : record.cards)
        scene->cards.append(std::make_shared<Card>(card.text_html, card.tags, card.theme));
    scene->version_stats = _empty_scene_stats();
    // Counted from the plan's own text, not from the placeholder that may have been stored in its
    // place.
    scene->version_stats.book[1]["imported_words"] = count_words_in_html(record.content_html);
    return scene;
}

// The imported scenes by binder UUID, for the links of the Sources items. Made and let go of with
// the books, off the GUI thread: for a hundred thousand scenes letting go alone takes 10-15 ms.
struct SceneLinks {
    QHash<QString, QString> scene_ids;            // binder UUID to the scene's id
    QHash<QString, QStringList> scene_bookmarks;  // binder UUID to its bookmarks
};

std::shared_ptr<Book> book_from(const PlanBook& record, SceneLinks& links)
{
    // Books, acts and chapters without a name get a fixed one; scenes have their own fallback in
    // scene_from.
    const auto named = [](const QString& name, const char* fallback) {
        return name.isEmpty() ? QString::fromLatin1(fallback) : name;
    };
    auto book = std::make_shared<Book>(named(record.name, "Imported Book"));
    book->summary = record.summary;
    for (const PlanAct& act_record : record.acts) {
        auto act = std::make_shared<Act>(named(act_record.name, "Act 1"));
        act->summary = act_record.summary;
        for (const PlanChapter& chapter_record : act_record.chapters) {
            auto chapter = std::make_shared<Chapter>(named(chapter_record.name, "Chapter 1"));
            chapter->summary = chapter_record.summary;
            for (const PlanScene& scene_record : chapter_record.scenes) {
                auto scene = scene_from(scene_record);
                // Both tables get an entry for every scene, even one without bookmarks, so a key
                // of scene_bookmarks is always found in scene_ids. Inserting replaces: of two
                // scenes with the same UUID, the later one is linked.
                links.scene_ids.insert(scene_record.uuid, scene->id);
                links.scene_bookmarks.insert(scene_record.uuid, scene_record.bookmarks);
                chapter->scenes.append(scene);
            }
            act->chapters.append(chapter);
        }
        book->acts.append(act);
    }
    return book;
}

// The picture's thumbnail fitted into the Sources square; the picture itself when it cannot be
// decoded within the picture limits.
QString thumbnail_base64(const QByteArray& bytes, const QString& full_base64)
{
    try {
        // Checked before the decode, so that a picture beyond the limits is turned away before its
        // pixels are unpacked into memory.
        check_picture_data(bytes);
    } catch (const PictureFileError& e) {
        qCInfo(lcScrivImport) << "Scrivener import: no thumbnail -" << e.what();
        return full_base64;
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return full_base64;
    // The longer side gets the full SOURCE_THUMB_SIDE: a picture twice as wide as high fills the
    // width and half the height. Smaller pictures are scaled up in the same way.
    return QString::fromStdString(
        png_base64(image.scaled(SOURCE_THUMB_SIDE, SOURCE_THUMB_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The Sources item for a plan entry; none when its picture or PDF is missing.
std::optional<ordered_json> source_item_from(const PlanSourceItem& record, ScrivPackage& package)
{
    ordered_json item = ordered_json::object();
    item["id"] = new_source_item_id();
    item["type"] = record.type;
    item["name"] = record.name.isEmpty() ? QStringLiteral("Untitled") : record.name;
    // Starts as an empty array, which link_bookmarks fills once all books are built.
    item["links"] = ordered_json::array();
    item["tags"] = record.tags;
    if (record.type == QLatin1String(SOURCE_IMAGE)) {
        const auto bytes = package.image_bytes(record.uuid, record.ext);
        if (!bytes)
            return std::nullopt;
        // Encoded once and passed on, because the thumbnail falls back to this same text when the
        // picture cannot be scaled.
        const QString full = QString::fromLatin1(bytes->toBase64());
        item["b64"] = full;
        item["thumb_b64"] = thumbnail_base64(*bytes, full);
    } else if (record.type == QLatin1String(SOURCE_PDF)) {
        // The package's image_bytes serves PDFs too, here with a fixed extension instead of the
        // one in the plan.
        const auto bytes = package.image_bytes(record.uuid, QStringLiteral("pdf"));
        if (!bytes)
            return std::nullopt;
        item["b64"] = QString::fromLatin1(bytes->toBase64());
        // The size is that of the PDF itself, not of its base64 text, which is about a third
        // longer.
        item["size"] = bytes->size();
    } else {
        item["html"] = record.html.isEmpty() ? EMPTY_HTML : record.html;
    }
    return item;
}

// Adds the scene's id to the item's links once.
void link_scene(ordered_json& item, const QString& scene_id)
{
    ordered_json& links = item["links"];
    const std::string id = scene_id.toStdString();
    // The same pair can come up from both sides in link_bookmarks, so an id already in the list is
    // not added again.
    for (const ordered_json& link : links)
        if (link.is_string() && link.get<std::string>() == id)
            return;
    links.push_back(id);
}

void link_bookmarks(BuiltAlbum& album, const SceneLinks& links)
{
    // A link arises from either direction: the item bookmarks a scene, or a scene bookmarks the
    // item. If item S and scene A name each other, S still gets A's id once. Bookmarks to anything
    // other than an imported scene find no entry and are passed over.
    for (BuiltSourceItem& source : album.items) {
        for (const QString& target : source.bookmarks)
            if (const auto scene = links.scene_ids.constFind(target); scene != links.scene_ids.constEnd())
                link_scene(source.item, *scene);
        // Goes through all scenes for each item, as the table is keyed by scene. A QHash has no
        // fixed order, so the links added here come in no particular order.
        for (auto scene = links.scene_bookmarks.constBegin(); scene != links.scene_bookmarks.constEnd(); ++scene)
            if (scene.value().contains(source.uuid))
                link_scene(source.item, links.scene_ids.value(scene.key()));
    }
}

int file_albums(QList<BuiltAlbum>& albums, ScrivImportHost& host)
{
    int added = 0;
    ordered_json& gallery = host.gallery_albums_for_edit();
    for (BuiltAlbum& album : albums) {
        const std::string name = (album.name.isEmpty() ? QStringLiteral("Imported Sources") : album.name).toStdString();
        // An album already in the gallery under this name is kept and added to, and two imported
        // albums with the same name end up as one. A value that is not an array is replaced by an
        // empty one.
        if (!gallery.contains(name) || !gallery[name].is_array())
            gallery[name] = ordered_json::array();
        for (BuiltSourceItem& source : album.items) {
            // The item is moved out because pictures and PDFs sit in it as long base64 texts; the
            // album's items are spent afterwards.
            gallery[name].push_back(std::move(source.item));
            ++added;
        }
    }
    return added;
}

}  // namespace

ScrivWizardStart load_for_wizard(const QString& path, const std::function<void(int done, int total)>& progress)
{
    // Shared because the package outlives this call: build_import later reads the picture and PDF
    // files through it.
    auto package = std::make_shared<ScrivPackage>(path);
    const ScrivBinder& binder = package->parse();
    package->read_texts(progress);
    // The proposal needs the parsed binder and asks for the folders with text after read_texts has
    // run. It is made before the package is moved into the result, which leaves the local pointer
    // null.
    RoleProposal proposal = propose_roles(binder.roots, binder.keywords, package->folders_with_text());
    return {std::move(package), std::move(proposal)};
}

BuiltImport build_import(const ImportPlan& plan, ScrivPackage& package)
{
    BuiltImport built;
    // Words and warnings come from the plan's summary; they are not counted again from the built
    // scenes.
    const PlanSummary summary = plan.summary();
    built.words = summary.words;
    built.warnings = summary.warnings;
    SceneLinks links;
    // This loop must finish before any album is linked: a scene not yet in the tables would lose
    // its links to Sources items.
    for (const PlanBook& book : plan.books)
        built.books.append(book_from(book, links));
    for (const PlanAlbum& album : plan.sources) {
        BuiltAlbum built_album{album.album, {}};
        // An item whose file is missing is logged and skipped, and the rest of the album goes on.
        // Its UUID and bookmarks travel beside the JSON, since linking needs them and the stored
        // item does not carry them.
        for (const PlanSourceItem& record : album.items)
            if (auto item = source_item_from(record, package))
                built_album.items.append({std::move(*item), record.uuid, record.bookmarks});
            else
                qCInfo(lcScrivImport) << "Scrivener import: skipped a source without its file:" << record.name;
        link_bookmarks(built_album, links);
        // An album whose items were all skipped is still appended, and file_albums then makes an
        // empty album of that name if there is none.
        built.albums.append(std::move(built_album));
    }
    return built;
}

ScrivImportCounts add_built_import(BuiltImport built, ScrivImportHost& host)
{
    ScrivImportCounts counts;
    counts.words = built.words;
    counts.warnings = built.warnings;
    // The books go in first, one host call each under the same undo text, so trouble with the
    // Sources comes only after they are in the project.
    for (const std::shared_ptr<Book>& book : built.books) {
        host.add_imported_book(book, SCRIV_UNDO_TEXT);
        ++counts.books;
        for (const auto& act : book->acts)
            for (const auto& chapter : act->chapters)
                counts.scenes += int(chapter->scenes.size());
    }
    guarded(lcScrivImport(), "Scrivener import: the Sources could not be added:", [&] {
        // The count is set only when file_albums returns, so it stays 0 if filing breaks off
        // partway.
        counts.sources = file_albums(built.albums, host);
    });
    // Comes after the filing, so that the gallery is loaded with the new items in it.
    host.load_gallery();
    return counts;
}

ScrivImportCounts apply_plan(const ImportPlan& plan, ScrivImportHost& host, ScrivPackage& package)
{
    // Builds and adds in one go on the calling thread; a caller that wants to build elsewhere uses
    // the two functions separately.
    return add_built_import(build_import(plan, package), host);
}

bool folder_has_scrivx(const QString& folder)
{
    // Looks only at the folder's own files, not into subfolders. Hidden files count, and so does
    // an ending in capitals such as "Book.SCRIVX".
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(), [](const QString& file) {
        return file.endsWith(QLatin1String(".scrivx"), Qt::CaseInsensitive);
    });
}

void import_scrivener(QWidget* parent, ScrivImportHost& host)
{
    const QString folder = prompts().existing_directory(
        parent, QObject::tr("Import Scrivener Project — choose the .scriv folder"), host.dialog_start_folder());
    // An empty path means that the choice of folder was cancelled, which needs no message.
    if (folder.isEmpty())
        return;
    // Tested before the wizard opens, so a wrong folder gets an explanation instead of a reading
    // error.
    if (!folder_has_scrivx(folder)) {
        prompts().warning(parent, QObject::tr("Import Scrivener Project"),
                          QObject::tr("That folder isn't a Scrivener 3 project — no .scrivx file was found inside "
                                      "it.\n\n(A .scriv is a folder; on macOS right-click it and choose Show Package "
                                      "Contents, then pick that folder.)"));
        return;
    }
    ScrivenerImportWizard wizard(folder, host, parent);
    prompts().exec_dialog(wizard);
    // Asked before the result, so that a project that could not be read is reported and not taken
    // for a cancelled wizard.
    if (const std::optional<QString> error = wizard.binder_error()) {
        qCWarning(lcScrivImport) << "Scrivener import: the project could not be read:" << *error;
        prompts().critical(parent, QObject::tr("Import Failed"),
                           QObject::tr("Could not read the Scrivener project:\n\n%1").arg(*error));
        return;
    }
    const std::optional<ScrivImportCounts> result = wizard.import_result();
    // Neither an error nor a result means that the wizard ended without importing, so nothing is
    // shown.
    if (!result)
        return;
    QString message =
        QObject::tr("%1 across %2 imported.")
            .arg(counted(result->scenes, QStringLiteral("scene")), counted(result->books, QStringLiteral("book")));
    if (result->sources > 0)
        message += QObject::tr("\n%1 added to Sources.").arg(counted(result->sources, QStringLiteral("item")));
    message += QObject::tr("\n%1 imported.").arg(counted_words(result->words));
    // Without warnings the counts appear as plain information; with them the same counts come in a
    // warning box, each warning as a paragraph of its own.
    if (result->warnings.isEmpty()) {
        prompts().information(parent, QObject::tr("Scrivener Import Complete"), message);
        return;
    }
    // What was left out is worth a second look before the writer goes on.
    for (const QString& warning : result->warnings)
        message += QStringLiteral("\n\n⚠ ") + warning;
    prompts().warning(parent, QObject::tr("Scrivener Import Complete"), message);
}
