/*
 * Finds templates on disk, deletes them, and writes a chosen one into a project. Loading takes
 * each folder in turn and hands every design file to read_template, which gives a full record or
 * none, so a half-read template never reaches the list. The built-in flag worked out there is what
 * deletion later goes by. Applying reads and parses the design file first and only then changes
 * the project. The content book ids are rewritten before the design is cached, so the cached state
 * and the returned one agree.
 */
#include "designer/designer_templates.h"

#include "designer/designer_log.h"
#include "model/asset_folders.h"
#include "model/project.h"
#include "model/story_walk.h"
#include "platform/file_limits.h"
#include "platform/html_escape.h"
#include "platform/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

namespace {

// A design may carry its pictures inline.
constexpr qint64 MAX_TEMPLATE_DESIGN_BYTES = 512'000'000;

// completeBaseName drops only the last suffix, so `my.cover.tdt` pairs with `my.cover.json` and
// `my.cover.png`.
QString sibling(const QFileInfo& tdt, const char* suffix)
{
    return tdt.absoluteDir().filePath(tdt.completeBaseName() + QLatin1String(suffix));
}

// Needs both a shipped name and the shipped folder: a user's own template beside the shipped ones
// fails the first test, and a user's copy of a shipped name elsewhere fails the second.
bool is_shipped_template(const QFileInfo& tdt)
{
    if (!SHIPPED_DESIGNER_TEMPLATES.contains(tdt.completeBaseName()))
        return false;
    const QFileInfo shipped_folder(QDir(_resource_dir()).filePath(DESIGNER_TEMPLATES_FOLDER));
    // canonicalFilePath resolves links and `..`, so two spellings of one folder compare equal. It
    // is empty for a path that does not exist, and the exists() test keeps two empty paths from
    // counting as a match.
    return shipped_folder.exists()
           && QFileInfo(tdt.absolutePath()).canonicalFilePath() == shipped_folder.canonicalFilePath();
}

std::optional<DesignerTemplate> read_template(const QFileInfo& tdt)
{
    DesignerTemplate t;
    t.base_name = tdt.completeBaseName();
    t.tdt_path = tdt.absoluteFilePath();
    t.json_path = sibling(tdt, ".json");
    t.png_path = sibling(tdt, ".png");
    // All three files are required, since the picker needs the description and the picture as well
    // as the design.
    if (!QFileInfo(t.json_path).isFile() || !QFileInfo(t.png_path).isFile())
        return std::nullopt;
    ordered_json info;
    try {
        // A list or a bare string is valid JSON but has no keys to read. Throwing here sends it
        // down the same path as a syntax error: one log line, and the template is left out.
        info = read_json_file(t.json_path, MAX_SETTINGS_FILE_BYTES, t.json_path);
        if (!info.is_object())
            throw JsonError("not an object");
    } catch (const std::exception& error) {
        qCWarning(lcDesigner).noquote() << "Skipping template " + t.base_name + ": bad JSON ("
                                               + QString::fromUtf8(error.what()) + ")";
        return std::nullopt;
    }
    t.name = json_string(info, "name", t.base_name);
    t.author = json_string(info, "author", t.author);
    // The version need not be a string: whatever is not null goes through to_qstring. Null counts
    // as absent and leaves the field unset, so the details show no version part.
    if (const ordered_json* version = json_find(info, "version"); version && !version->is_null())
        t.version = to_qstring(*version);
    t.description = json_string(info, "description");
    t.notes = json_string(info, "notes");
    t.tags = json_string_list(info, "tags");
    t.builtin = is_shipped_template(tdt);
    return t;
}

// The scenes of a book and the length of their stored book text, in one walk.
std::pair<int, qsizetype> book_size(const std::shared_ptr<Book>& book)
{
    // Scenes come first and text length second because pairs compare in that order, which
    // pick_largest_user_book_id relies on.
    std::pair<int, qsizetype> size{0, 0};
    for_each_chapter(QList<std::shared_ptr<Book>>{book}, [&size](const auto&, const auto&, const auto& chapter) {
        for (const std::shared_ptr<Scene>& scene : chapter->scenes) {
            ++size.first;
            size.second += scene->current_version_text(SceneTextKind::Book).size();
        }
    });
    return size;
}

}  // namespace

QString DesignerTemplate::details_html(const QColor& muted) const
{
    QString by = QStringLiteral("by ") + html_escape(author);
    if (version)
        by += QStringLiteral(" &middot; v") + html_escape(*version);
    QStringList escaped_tags;
    for (const QString& tag : tags)
        escaped_tags.append(html_escape(tag));
    const QString tag_text =
        escaped_tags.isEmpty() ? QStringLiteral("<i>none</i>") : escaped_tags.join(QStringLiteral(", "));
    // The many-argument arg() fills all the markers in one pass, so a `%1` inside a description or
    // a name stays as text; a chain of single arg() calls would replace it. %6 is used twice and
    // takes the muted colour both times.
    return QStringLiteral("<h2 style=\"margin-bottom: 2px;\">%1</h2>"
                          "<div style=\"color: %6;\">%2</div>"
                          "<div>%3</div>"
                          "<p><b>Notes:</b><br/>%4</p>"
                          "<div style=\"color: %6;\"><b>Tags:</b> %5</div>")
        .arg(html_escape(name), by, description, notes, tag_text, muted.name());
}

QList<DesignerTemplate> load_designer_templates(const QStringList& folders)
{
    QMap<QString, DesignerTemplate> by_base_name;  // sorted by base name; a later folder wins
    for (const QString& folder : folders) {
        // An empty entry is passed over without the log line that a missing folder gets.
        if (folder.isEmpty())
            continue;
        const QFileInfo info(folder);
        if (!info.isDir()) {
            qCInfo(lcDesigner).noquote() << "Designer template folder missing:" << folder;
            continue;
        }
        if (!info.isReadable()) {
            qCWarning(lcDesigner).noquote() << "Designer template folder unreadable:" << folder;
            continue;
        }
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            // `.TDT` is accepted too, but the siblings are looked up with lower-case suffixes.
            if (!name.endsWith(QLatin1String(".tdt"), Qt::CaseInsensitive))
                continue;
            // A broken template inserts nothing, so a broken user copy leaves the shipped one of
            // that name in the list.
            if (std::optional<DesignerTemplate> found = read_template(QFileInfo(QDir(folder).filePath(name))))
                by_base_name.insert(found->base_name, *found);
        }
    }
    return by_base_name.values();
}

QStringList designer_template_folders() { return merged_dirs(DESIGNER_TEMPLATES_FOLDER); }

QStringList delete_designer_template(const DesignerTemplate& designer_template)
{
    if (designer_template.builtin)
        return {designer_template.base_name + QStringLiteral(": shipped with the program")};
    QStringList failures;
    // The design file goes first. Only a `.tdt` makes a template appear in the list, so once it is
    // gone the template is gone too, even if its picture could not be removed.
    for (const QString& path : {designer_template.tdt_path, designer_template.png_path, designer_template.json_path}) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.remove()) {
            const QString failure = QFileInfo(path).fileName() + QStringLiteral(": ") + file.errorString();
            qCWarning(lcDesigner).noquote() << "Could not delete template file" << failure;
            failures.append(failure);
        }
    }
    return failures;
}

bool is_openable_template_link(const QUrl& url)
{
    // The host test refuses addresses such as `http:page`, which have a web scheme but name no
    // server.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

std::optional<QString> pick_largest_user_book_id(const Project& project)
{
    std::optional<QString> largest;
    // Starts below any real size, so a book with no scenes, size (0, 0), can still be chosen.
    std::pair<int, qsizetype> largest_size{-1, -1};
    for (const std::shared_ptr<Book>& book : project.books) {
        if (book->name == DESIGNER_TEMPLATE_BOOK || book->id.isEmpty())
            continue;
        // More scenes win, then more text; on a full tie the earlier book stays.
        const std::pair<int, qsizetype> size = book_size(book);
        // Three scenes with 900 characters beat two scenes with 5000.
        if (size > largest_size) {
            largest = book->id;
            largest_size = size;
        }
    }
    return largest;
}

AppliedDesignerTemplate apply_designer_template(Project& project, const QString& tdt_path)
{
    // Everything that can fail is read before the project changes.
    ordered_json file;
    std::shared_ptr<Book> scaffolding;
    try {
        file = read_json_file(tdt_path, MAX_TEMPLATE_DESIGN_BYTES, tdt_path);
        if (!file.is_object())
            throw JsonError("the template is not a JSON object");
        // The first book of the scaffolding's name is taken and later ones are ignored.
        for (const ordered_json& entry : json_array(file, "books")) {
            if (json_string(entry, "name") == DESIGNER_TEMPLATE_BOOK) {
                scaffolding = Book::from_dict(entry);
                break;
            }
        }
    } catch (const std::exception& error) {
        throw DesignerTemplateError(error.what());
    }

    AppliedDesignerTemplate applied;
    if (scaffolding) {
        // Books of that name are all removed before the new one is added, which keeps the project
        // to one. A template without scaffolding leaves the project's own in place.
        project.books.removeIf([](const std::shared_ptr<Book>& book) { return book->name == DESIGNER_TEMPLATE_BOOK; });
        project.books.append(scaffolding);
        applied.replaced_designer_book = true;
    }
    applied.target_book_id = pick_largest_user_book_id(project);
    if (const ordered_json* designer = json_find(file, "designer"); designer && designer->is_object())
        applied.designer = *designer;
    if (applied.target_book_id) {
        ordered_json* contents = nullptr;
        // The key is checked first because `[]` on a JSON object that can be changed would add a
        // missing `contents` as null. The pointer reaches into applied.designer, so the edits
        // below land in the state that is cached and returned.
        if (auto manager = applied.designer.find("content_manager");
            manager != applied.designer.end() && manager->is_object() && manager->contains("contents"))
            contents = &(*manager)["contents"];
        if (contents && contents->is_array()) {
            for (ordered_json& content : *contents)
                if (content.is_object())
                    content["book_id"] = *applied.target_book_id;
        } else if (contents) {
            qCWarning(lcDesigner) << "Designer template contents are not a list; their books are left as they are";
        }
    }
    project.designer_state_cached = SharedRecord(applied.designer);
    // Missing or empty settings leave the project's own as they are.
    if (const ordered_json* settings = json_find(file, "publisher_settings");
        settings && settings->is_object() && !settings->empty()) {
        project.publisher_settings = *settings;
        applied.replaced_publisher_settings = true;
    }
    return applied;
}
