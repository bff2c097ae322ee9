/*
 * Prepares the input files of a publishing run and clears the run's output afterwards. Staging
 * reads the project into memory, prunes it there and writes the result elsewhere, so the writer's
 * file is not changed; the path it returns may still be that very file. The clean-up therefore
 * compares its listed entries with the protected path before it removes them. The compile
 * directory has to exist before staging or settings are written, as nothing here creates it.
 */
#include "designed_book/publish_staging.h"

#include "designed_book/book_plan.h"
#include "designed_book/frame_markers.h"
#include "designed_book/master_settings.h"
#include "model/project_container.h"
#include "platform/json_text.h"
#include "platform/real_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcPublishStaging, "torvel.designed_book.staging")

// Keeps the entries of `list` (a key of `parent`) that `keep` accepts; a missing or non-array
// list is left alone.
template <typename Keep>
void keep_entries(ordered_json& parent, const char* list, Keep&& keep)
{
    auto found = parent.find(list);
    if (found == parent.end() || !found->is_array())
        return;
    ordered_json kept = ordered_json::array();
    // `keep` sees the entry before it is moved and may edit it in place; the nested pruning of
    // acts and chapters relies on this.
    for (ordered_json& entry : *found)
        if (keep(entry))
            kept.push_back(std::move(entry));
    *found = std::move(kept);
}

bool has_entries(const ordered_json& record, const char* list)
{
    if (!record.is_object())
        return false;
    const auto found = record.find(list);
    return found != record.end() && found->is_array() && !found->empty();
}

void remove_entry(const QFileInfo& entry)
{
    bool removed = false;
    QString reason;
    // A link is unlinked as a file even when it points to a folder, so removeRecursively never
    // starts from the link's target.
    if (entry.isSymLink() || !entry.isDir()) {
        QFile file(entry.absoluteFilePath());
        removed = file.remove();
        reason = file.errorString();
    } else {
        removed = QDir(entry.absoluteFilePath()).removeRecursively();
        reason = QStringLiteral("the folder could not be removed whole");
    }
    if (!removed)
        qCWarning(lcPublishStaging, "Could not remove %s during compile-dir cleanup: %s",
                  qUtf8Printable(entry.absoluteFilePath()), qUtf8Printable(reason));
}

}  // namespace

int _strip_unpublished_scenes(ordered_json& project)
{
    int removed = 0;
    if (!project.is_object() || !project.contains("books") || !project["books"].is_array())
        return removed;
    for (ordered_json& book : project["books"]) {
        if (!book.is_object())
            continue;
        // Pruning runs from the inside out: each callback filters its children before testing
        // whether any remain. An act whose one chapter holds one scene with `publish` false loses
        // the scene, then the chapter, then itself, and the count is 1. A chapter that had no
        // scenes to begin with goes too, without adding to the count. Entries that are not objects
        // are kept and count as content.
        keep_entries(book, "acts", [&](ordered_json& act) {
            if (!act.is_object())
                return true;
            keep_entries(act, "chapters", [&](ordered_json& chapter) {
                if (!chapter.is_object())
                    return true;
                keep_entries(chapter, "scenes", [&](const ordered_json& scene) {
                    // A missing or non-boolean `publish` leaves the scene in; the type test also
                    // keeps get<bool>() from throwing.
                    const bool unpublished = scene.is_object() && scene.contains("publish")
                                             && scene["publish"].is_boolean() && !scene["publish"].get<bool>();
                    removed += unpublished ? 1 : 0;
                    return !unpublished;
                });
                return has_entries(chapter, "scenes");
            });
            return has_entries(act, "chapters");
        });
    }
    return removed;
}

QString staged_project_path(const QString& project_path, const QString& compile_dir)
{
    const QFileInfo project(project_path);
    const QString same_name = QDir(compile_dir).filePath(project.fileName());
    if (real_path(same_name) != real_path(project_path))
        return same_name;
    // "novel.v2.tvl" becomes "novel.v2.staged.tvl", and a name without a suffix, "novel", becomes
    // "novel.staged".
    const QString extension = project.suffix().isEmpty() ? QString() : QStringLiteral(".") + project.suffix();
    return QDir(compile_dir).filePath(project.completeBaseName() + QStringLiteral(".staged") + extension);
}

QString stage_project(const QString& project_path, const QString& compile_dir)
{
    const QString staged = staged_project_path(project_path, compile_dir);
    // Reading, pruning and writing share one try, so a project that cannot be parsed also falls
    // through to the plain copy, which still holds its unpublished scenes.
    try {
        ordered_json project = read_tvl_dict(project_path);
        const int removed = _strip_unpublished_scenes(project);
        write_tvl_dict(staged, project);
        qCInfo(lcPublishStaging, "Staged %s without %d unpublished scene(s)", qUtf8Printable(staged), removed);
        return staged;
    } catch (const std::exception& e) {
        qCWarning(lcPublishStaging, "Failed to write filtered .tvl (publish proceeds with unfiltered project): %s",
                  e.what());
    }
    // A copy over the project file itself would be the file, so there is nothing to copy then.
    if (real_path(staged) == real_path(project_path))
        return project_path;
    // QFile::copy refuses to overwrite, so a file left at this path has to go first. The check
    // above must stay ahead of this line, or it would delete the project itself.
    QFile::remove(staged);
    QFile source(project_path);
    if (source.copy(staged)) {
        QFile copy(staged);
        const QFileInfo original(project_path);
        // Setting the time needs an open file, and ReadWrite opens it without truncating the copy.
        // If the open fails, the copy is used with its own time.
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
        return staged;
    }
    qCWarning(lcPublishStaging, "Could not copy %s to %s (%s); the run reads the project file itself",
              qUtf8Printable(project_path), qUtf8Printable(staged), qUtf8Printable(source.errorString()));
    return project_path;
}

ordered_json run_user_settings(const ordered_json& form_settings, RunKind kind)
{
    // Settings that are not an object start as an empty one. A whole-book run returns the form's
    // values unchanged; the other kinds overwrite only the keys named below.
    ordered_json settings = form_settings.is_object() ? form_settings : ordered_json::object();
    if (kind == RunKind::Section) {
        for (const char* key : {"Single Instance Pages", "Only Frames Pages", "Act Start Pages"})
            settings[key] = false;
    } else if (kind == RunKind::OneOff) {
        for (const char* key : {"Act Start Pages", "Chapter Start Pages", "Within Scene Pages", "Referenced Pages"})
            settings[key] = false;
        for (const char* key : {"Single Instance Pages", "Only Frames Pages"})
            settings[key] = true;
    }
    return settings;
}

void write_user_settings(const ordered_json& settings, const QString& compile_dir)
{
    const QString path = QDir(compile_dir).filePath(USER_SETTINGS_FILE_NAME);
    const QByteArray text = QByteArray::fromStdString(dumps(settings, {.indent = 4, .ensure_ascii = true}));
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier settings
    // file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

void _clean_compile_dir(const RunFiles& run)
{
    const QDir folder(run.compile_dir);
    // An empty path would make QDir mean the working directory, and the clean-up would then delete
    // files there.
    if (run.compile_dir.isEmpty() || !folder.exists())
        return;
    QStringList names{USER_SETTINGS_FILE_NAME, MASTER_SETTINGS_FILE_NAME,  FRAMES_FILE_NAME,
                      BOOK_PLAN_FILE_NAME,     QStringLiteral("book.pdf"), QStringLiteral("section.pdf")};
    names += run.content_pdfs;
    QList<QFileInfo> entries;
    for (const QString& name : std::as_const(names))
        entries.append(QFileInfo(folder.filePath(name)));
    if (!run.staged_project.isEmpty())
        entries.append(QFileInfo(run.staged_project));
    const QString protected_path = real_path(run.protected_path);
    for (const QFileInfo& entry : std::as_const(entries)) {
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to have
        // it removed as well.
        if (!entry.exists() && !entry.isSymLink())
            continue;
        // When staging fell back to the project file, `staged_project` names that file, and this
        // test is what keeps it on disk.
        if (!protected_path.isEmpty() && real_path(entry.absoluteFilePath()) == protected_path)
            continue;
        remove_entry(entry);
    }
    for (const QFileInfo& entry :
         folder.entryInfoList({QStringLiteral("publish_book_*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        remove_entry(entry);
}

QString with_pdf_extension(const QString& path)
{
    // "Draft.PDF" stays as it is, while "Draft.v2" becomes "Draft.v2.pdf".
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
}
