#include "session/project_session.h"

#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "model/embedded_styles.h"
#include "model/project_copy_in_turns.h"
#include "model/project_file.h"
#include "model/project_template.h"
#include "model/recent_projects.h"
#include "platform/clock.h"
#include "platform/dialog_folders.h"
#include "platform/file_faults.h"
#include "platform/file_limits.h"
#include "platform/guarded.h"
#include "platform/memory_reuse.h"
#include "platform/prompts.h"
#include "platform/real_path.h"
#include "session/scene_word_counts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QTextDocument>
#include <QUndoStack>

Q_LOGGING_CATEGORY(lcSession, "session.project")

namespace {

constexpr int NEW_PROJECT_LATE_CLEAN_MS = 100;
constexpr int OPEN_LATE_CLEAN_MS = 400;
// After the views' own work on an open project (the current scene, its statistics, the late clean).
constexpr int OPEN_LEARNING_DELAY_MS = 1500;

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseSensitive;
#endif

// What a save builds beside the project it copies (the record, the section texts, the seal), per
// byte of the story's text as the file holds it.
constexpr std::size_t SAVE_MEMORY_PER_STORY_BYTE = 3;

// Runs a step of a save; false, after telling the writer, when it failed.
bool save_step_done(QWidget* dialog_parent, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        prompts().critical(dialog_parent, ProjectSession::tr("Save Failed"), unexpected_save_failure(e));
        return false;
    }
}

}  // namespace

struct ProjectSession::SaveCopy {
    ProjectCopyInTurns copy;
    QString path;
    quint64 edit_count = 0;  // as the copy began
};

ProjectSession::ProjectSession(const AppSettings& settings, QWidget* dialog_parent)
    : QObject(dialog_parent), settings_(settings), dialog_parent_(dialog_parent), project_(std::make_unique<Project>()),
      undo_stack_(new QUndoStack(this)), recent_projects_file_(RecentProjects::default_file())
{
    undo_stack_->setUndoLimit(UNDO_LIMIT);
    save_pool_.setMaxThreadCount(1);
    save_copy_turn_.setSingleShot(true);
    connect(&save_copy_turn_, &QTimer::timeout, this, &ProjectSession::_copy_next_slice);
    connect(&save_watcher_, &QFutureWatcherBase::finished, this, &ProjectSession::_collect_background_save);
    connect(undo_stack_, &QUndoStack::cleanChanged, this, &ProjectSession::update_window_title);
    connect(undo_stack_, &QUndoStack::indexChanged, this, &ProjectSession::_note_change);
    connect(&pending_edits_, &PendingEdits::waiting_changed, this, &ProjectSession::update_window_title);
}

ProjectSession::~ProjectSession()
{
    // The undo stack dies after the session and announces its clean state on the way out.
    undo_stack_->disconnect(this);
    // A save under way is finished, never cut off: the program does not end before its file.
    save_pool_.waitForDone();
}

// ---- Unsaved changes ----

void ProjectSession::_note_change()
{
    ++change_generation_;
    ++edit_count_;
}

bool ProjectSession::_is_project_dirty() const
{
    return project_changed_ || !undo_stack_->isClean() || pending_edits_.any_waiting()
           || std::any_of(documents_.cbegin(), documents_.cend(),
                          [](const QPointer<QTextDocument>& document) { return document && document->isModified(); });
}

void ProjectSession::mark_project_changed()
{
    project_changed_ = true;
    _note_change();
    update_window_title();
}

void ProjectSession::_mark_project_clean()
{
    undo_stack_->setClean();
    for (const QPointer<QTextDocument>& document : std::as_const(documents_))
        if (document)
            document->setModified(false);
    project_changed_ = false;
    update_window_title();
}

void ProjectSession::register_document(QTextDocument& document)
{
    documents_.append(&document);
    // Either way the flag went, only the title follows.
    connect(&document, &QTextDocument::modificationChanged, this, &ProjectSession::update_window_title);
    connect(&document, &QTextDocument::contentsChanged, this, [this] { ++edit_count_; });
}

void ProjectSession::start_clean(const char* failure)
{
    guarded(lcSession(), failure, [this] {
        undo_stack_->clear();
        _mark_project_clean();
    });
}

void ProjectSession::_schedule_late_clean(int delay_ms)
{
    // Editors that finish loading late would leave the project looking changed; an edit the user
    // made in the meantime must keep it changed, so text typed but not yet stored is stored first
    // and counts as a change.
    const quint64 generation = change_generation_;
    ClockTimer::single_shot(delay_ms, this, [this, generation] {
        commit_pending_edits();
        if (change_generation_ == generation)
            _mark_project_clean();
    });
}

void ProjectSession::register_pending_edit_flush(std::function<void()> flush)
{
    pending_edits_.add_store(std::move(flush));
}

void ProjectSession::register_background_store(std::function<QFuture<void>()> start)
{
    background_stores_.append(std::move(start));
}

void ProjectSession::commit_pending_edits() { pending_edits_.store_all(); }

bool ProjectSession::_await_background_stores()
{
    QList<QFuture<void>> writes;
    for (const std::function<QFuture<void>()>& start : std::as_const(background_stores_))
        if (QFuture<void> write = start(); !write.isFinished())
            writes.append(write);
    if (writes.isEmpty())
        return false;
    awaiting_stores_ = true;
    // Asked again once they are written: typing meanwhile starts another write, which this waits
    // for in turn. A project closed meanwhile is not saved by it.
    QtFuture::whenAll(writes.begin(), writes.end())
        .then(this, [this, project = project_->serial()](const QList<QFuture<void>>&) {
            awaiting_stores_ = false;
            if (project_->serial() == project)
                request_save();
        });
    return true;
}

QString ProjectSession::window_title() const
{
    const QString mark = _is_project_dirty() ? QStringLiteral(" *") : QString();
    if (project_->file_path)
        return QStringLiteral("Torvel - ") + QFileInfo(*project_->file_path).fileName() + mark;
    return QStringLiteral("Torvel - (New Project - Unsaved)") + mark;
}

void ProjectSession::update_window_title()
{
    const bool dirty = _is_project_dirty();
    if (announced_dirty_ != dirty) {
        announced_dirty_ = dirty;
        emit dirty_changed(dirty);
    }
    emit title_changed(window_title());
}

bool ProjectSession::confirm_save()
{
    commit_pending_edits();
    wait_for_save();
    if (!_is_project_dirty())
        return true;
    const QString text =
        project_->file_path
            ? QStringLiteral("'%1' has unsaved changes.").arg(QFileInfo(*project_->file_path).fileName())
            : tr("Save changes before closing?");
    const QMessageBox::StandardButton answer =
        prompts().warning_question(dialog_parent_, tr("Unsaved changes"), text,
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save_project();
    return answer == QMessageBox::Discard;
}

// ---- New and Open ----

void ProjectSession::_install_project(std::unique_ptr<Project> built)
{
    // A save still writing the previous project announces its outcome about that project.
    wait_for_save();
    emit project_closing();
    damaged_original_.reset();
    opened_file_.reset();
    save_memory_bytes_ = 0;
    // The views let go of the previous project's objects before it is gone.
    const std::unique_ptr<Project> previous = std::exchange(project_, std::move(built));
    emit project_replaced();
}

void ProjectSession::hold_designer_state_for_designer()
{
    if (!project_->designer_state_cached)
        project_->designer_state_cached = ordered_json::object();
    designer_state_pending_ = true;
}

void ProjectSession::_apply_starting_preferences()
{
    guarded(lcSession(), "New project: starting preferences failed:", [this] {
        if (const QString family = settings_.string("default_book_font_family"); !family.isEmpty())
            project_->book_font_family = family;
        if (const QString family = settings_.string("default_screenplay_font_family"); !family.isEmpty())
            project_->screenplay_font_family = family;
        if (const auto size = json_optional_int(settings_.values, "default_font_size"))
            project_->book_font_size = int(*size);
        if (json_find(settings_.values, "spell_check_enabled"))
            project_->spell_check_enabled = settings_.flag("spell_check_enabled", false);
        if (json_find(settings_.values, "default_fixed_width_enabled"))
            project_->fixed_width_enabled = settings_.flag("default_fixed_width_enabled", false);
    });
}

void ProjectSession::new_project()
{
    if (!confirm_save())
        return;
    guarded(lcSession(), "New project: clearing the undo history failed:", [this] { undo_stack_->clear(); });
    _install_project(std::make_unique<Project>(new_project_from_template(settings_)));
    update_window_title();
    hold_designer_state_for_designer();
    _apply_starting_preferences();
    emit project_created();
    start_clean("Could not reset project state after new_project");
    _schedule_late_clean(NEW_PROJECT_LATE_CLEAN_MS);
}

void ProjectSession::open_project()
{
    if (!confirm_save())
        return;
    const QString path = prompts().open_file_name(dialog_parent_, tr("Open Project"), _dialog_start_folder(),
                                                  tr("Torvel Projects (*.tvl)"));
    if (path.isEmpty())
        return;
    last_dialog_folder_ = QFileInfo(path).absolutePath();
    _open_path(path);  // the question was asked above and is not asked twice
}

void ProjectSession::open_project_with_path(const QString& path)
{
    if (confirm_save())
        _open_path(path);
}

void ProjectSession::_open_path(const QString& path)
{
    if (!_has_tvl_extension(path)) {
        prompts().warning(dialog_parent_, tr("Not a Torvel Project"),
                          tr("Torvel can only open .tvl project files.") + "\n\n" + tr("This file isn't a .tvl:") + '\n'
                              + path);
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCWarning(lcSession) << "Open: no such file" << path;
        prompts().warning(dialog_parent_, tr("Error"), tr("Invalid or non-existent file: ") + path);
        return;
    }
    // The reasons a writer can act on; what exactly went wrong goes to the log.
    const auto refuse = [&](const QString& reason, const QString& detail) {
        qCWarning(lcSession).noquote() << "MainWindow: Failed to open: " + path + ": " + detail;
        prompts().warning(dialog_parent_, tr("Error"),
                          tr("Failed to open: ") + QFileInfo(path).fileName() + "\n\n" + reason);
    };
    if (QFile probe(path); !open_file(probe, QIODevice::ReadOnly)) {
        refuse(tr("The file could not be read. You may not have permission to open it."),
               QStringLiteral("not readable"));
        return;
    }
    ProjectRead read;
    std::unique_ptr<Project> built;
    try {
        read = _read_project_data(path);
        built = std::make_unique<Project>(Project::take_from_dict(read.record));
    } catch (const TooLargeError& e) {
        // Already in words: what was too large, and how large it may be.
        refuse(QString::fromUtf8(e.what()), QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        refuse(tr("The file is not a Torvel project, or it is damaged."), QString::fromUtf8(e.what()));
        return;
    }
    built->file_path = path;
    try {
        _open_built_project(std::move(built), read.record, read.damage);
    } catch (const std::exception& e) {
        refuse(tr("Torvel could not finish opening the project."), QString::fromUtf8(e.what()));
        return;
    }
    save_memory_bytes_ = SAVE_MEMORY_PER_STORY_BYTE * size_t(read.story_text.size());
    opened_file_ = OpenedFileTexts{std::move(read.story_text), std::move(read.image_texts)};
    ClockTimer::single_shot(OPEN_LEARNING_DELAY_MS, this, [this] { _learn_opened_file(); });
}

void ProjectSession::_learn_opened_file()
{
    if (!opened_file_)
        return;
    // On the save thread: the first save after the open then writes anew only what changed since,
    // counts and hashes nothing again and finds its memory in place, as later saves do. It parses
    // the whole story again and faults in the save's memory, over a second of a core for a long
    // series, so it waits until the window has settled after the open: started at once, it slowed
    // the window's first turns, which share the one memory area with it.
    save_pool_.start([opened = *std::exchange(opened_file_, std::nullopt),
                      scene_texts = SceneWordCounts::texts_of(project_->get_flat_scenes()),
                      scenes = project_->detached_scenes()]() mutable {
        if (!opened.story_text.isEmpty())
            learn_story_text(opened.story_text, scenes);
        learn_image_texts(std::move(opened.image_texts));
        SceneWordCounts::instance().total(scene_texts);
    });
    prepare_save_memory();
}

void ProjectSession::prepare_save_memory()
{
    save_pool_.start([bytes = save_memory_bytes_] {
        give_back_free_memory();
        reserve_heap_memory(bytes);
    });
}

void ProjectSession::_open_built_project(std::unique_ptr<Project> built, const ordered_json& record,
                                         const QStringList& damage)
{
    QStringList refused_styles;
    guarded(lcSession(), "Embedded style restore failed (open continues)",
            [&] { _restore_missing_styles_from_embedded(json_object(record, "embedded_styles"), &refused_styles); });
    const QString path = *built->file_path;
    _install_project(std::move(built));
    damaged_original_ = damage.isEmpty() ? std::nullopt : std::optional<QString>(path);
    // Before the views follow the file, so that the Designer tab finds the file's design waiting.
    hold_designer_state_for_designer();
    emit project_opened(record);
    update_window_title();

    QCoreApplication::processEvents();
    save_recent_file(path);
    start_clean("Could not reset project state after open");
    _schedule_late_clean(OPEN_LATE_CLEAN_MS);
    _report_open_problems(path, damage, refused_styles);
}

void ProjectSession::_report_open_problems(const QString& path, const QStringList& damage,
                                           const QStringList& refused_styles)
{
    if (damage.isEmpty() && refused_styles.isEmpty())
        return;
    QStringList lines;
    if (!damage.isEmpty()) {
        lines << tr("Some parts of this project could not be read and open as missing:") << QString();
        for (const QString& part : damage)
            lines << QStringLiteral("• ") + part;
        lines << QString()
              << tr("The rest of the project opened normally. Before the first save over this file, the original is "
                    "kept beside it as \"%1.damaged-<date and time>.tvl\", so nothing that could still be recovered "
                    "is lost.")
                     .arg(QFileInfo(path).completeBaseName());
    }
    if (!refused_styles.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        for (const QString& style : refused_styles)
            lines << style;
    }
    for (const QString& line : lines)
        if (!line.isEmpty())
            qCWarning(lcSession).noquote() << "Open:" << line;
    prompts().warning(dialog_parent_, damage.isEmpty() ? tr("Styles Not Added") : tr("Damaged Project"),
                      lines.join('\n'));
}

// ---- Save ----

bool ProjectSession::save_project()
{
    if (!project_->file_path)
        return save_as_project();
    const QString path = *project_->file_path;
    const bool saved = _save_to_file(path);
    if (saved) {
        _mark_project_clean();
        _announce_saved(path);
    }
    update_window_title();
    return saved;
}

bool ProjectSession::save_as_project()
{
    const QString suggested = project_->file_path && !_is_program_resource(*project_->file_path)
                                  ? *project_->file_path
                                  : _dialog_start_folder();
    QString path =
        prompts().save_file_name(dialog_parent_, tr("Save Project As"), suggested, tr("Torvel Project (*.tvl)"));
    if (path.isEmpty())
        return false;
    last_dialog_folder_ = QFileInfo(path).absolutePath();
    const QString with_extension = _ensure_tvl_extension(path);
    if (with_extension != path && QFileInfo::exists(with_extension)) {
        const QMessageBox::StandardButton answer = prompts().question(
            dialog_parent_, tr("Overwrite Project?"),
            tr("A project already exists at:") + "\n\n" + with_extension + "\n\n" + tr("Replace it?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    path = with_extension;
    if (!_save_to_file(path))
        return false;
    project_->file_path = path;
    update_window_title();
    _mark_project_clean();
    _announce_saved(path);
    return true;
}

void ProjectSession::request_save()
{
    if (!project_->file_path) {
        save_as_project();
        return;
    }
    if (save_running()) {
        save_asked_again_ = true;
        return;
    }
    const QString path = *project_->file_path;
    if (_refuse_program_resource(path))
        return;
    // The save being made ready takes in whatever is asked meanwhile.
    if (awaiting_stores_ || _await_background_stores())
        return;
    save_copy_ = std::make_unique<SaveCopy>(SaveCopy{ProjectCopyInTurns(*project_), path});
    if (save_copy_->copy.fits_one_turn()) {
        _write_save_copy();
        return;
    }
    // What waits to be stored goes in before the scenes are copied ahead.
    if (!save_step_done(dialog_parent_, [this] { _prepare_project_for_save(); })) {
        save_copy_.reset();
        return;
    }
    save_copy_->edit_count = edit_count_;
    _copy_next_slice();
}

void ProjectSession::_copy_next_slice()
{
    if (save_copy_->copy.copy_next_slice())
        save_copy_turn_.start(0);
    else
        _write_save_copy();
}

void ProjectSession::_write_save_copy()
{
    save_copy_turn_.stop();
    const std::unique_ptr<SaveCopy> made = std::move(save_copy_);
    // The scenes copied ahead are compared with the project only when the writer edited meanwhile.
    const bool edits_waiting = pending_edits_.any_waiting();
    std::shared_ptr<SaveSnapshot> snapshot = _snapshot_for(made->path, [&] {
        return made->copy.take_copy(edits_waiting || edit_count_ != made->edit_count);
    });
    if (!snapshot) {
        save_asked_again_ = false;  // the writer has just been told why it cannot
        return;
    }
    auto promise = std::make_shared<QPromise<SaveOutcome>>();
    running_save_ = RunningSave{promise->future(), made->path, edit_count_};
    promise->start();
    save_pool_.start([promise, snapshot] {
        promise->addResult(write_snapshot(*snapshot));
        promise->finish();
    });
    save_watcher_.setFuture(running_save_->outcome);
}

void ProjectSession::wait_for_save()
{
    while (save_running()) {
        if (save_copy_) {
            _write_save_copy();
        } else {
            running_save_->outcome.waitForFinished();
            _collect_background_save();  // may start the save asked for meanwhile
        }
    }
}

void ProjectSession::_collect_background_save()
{
    if (!running_save_ || !running_save_->outcome.isFinished())
        return;
    const RunningSave done = *std::exchange(running_save_, std::nullopt);
    if (_take_outcome(done.outcome.result())) {
        // Typing during the write is not in the file: the project stays unsaved.
        if (edit_count_ == done.edit_count)
            _mark_project_clean();
        _announce_saved(done.path);
    }
    update_window_title();
    if (std::exchange(save_asked_again_, false))
        request_save();
}

void ProjectSession::_announce_saved(const QString& path)
{
    save_recent_file(path);
    emit project_saved(path);
}

void ProjectSession::_prepare_project_for_save()
{
    commit_pending_edits();
    if (!project_->user_usage)
        project_->user_usage = UserUsage{.runtime_minutes = project_->runtime_minutes};
    emit about_to_save();
    // The Designer tab, once built, stored its design with the pending edits; a project that never
    // had one writes an empty state.
    if (!project_->designer_state_cached)
        project_->designer_state_cached = ordered_json::object();
}

bool ProjectSession::_refuse_program_resource(const QString& path)
{
    if (!_is_program_resource(path))
        return false;
    qCWarning(lcSession).noquote() << "Save refused inside the program's resource folder: " + path;
    prompts().critical(dialog_parent_, tr("Save Failed"),
                       tr("Torvel keeps its own files in this folder, so your project cannot be saved here."),
                       tr("Please use Save As and choose another folder, such as your Documents folder."));
    return true;
}

std::shared_ptr<SaveSnapshot> ProjectSession::_snapshot_for(const QString& path, const std::function<Project()>& copy)
{
    opened_file_.reset();  // the save learns what it writes, sooner than the learning would
    std::shared_ptr<SaveSnapshot> snapshot;
    save_step_done(dialog_parent_, [&] {
        _prepare_project_for_save();
        snapshot = std::make_shared<SaveSnapshot>(SaveSnapshot{
            .project = copy(),
            .ui_state = view_state_source_ ? view_state_source_() : ordered_json::object(),
            .path = path,
            .keep_damaged_original = damaged_original_ && *damaged_original_ == path,
            .companion = save_companion_source_ ? save_companion_source_() : nullptr,
        });
    });
    return snapshot;
}

bool ProjectSession::_take_outcome(const SaveOutcome& outcome)
{
    if (outcome.damaged_original_kept)
        damaged_original_.reset();
    if (outcome.failure) {
        prompts().critical(dialog_parent_, tr("Save Failed"), *outcome.failure);
        return false;
    }
    if (project_->user_usage)
        project_->user_usage->book_words = outcome.book_words;
    return true;
}

bool ProjectSession::_save_to_file(const QString& path)
{
    // One writer at a time, and this one writes what the project holds now.
    wait_for_save();
    if (_refuse_program_resource(path))
        return false;
    bool saved = false;
    if (std::shared_ptr<SaveSnapshot> snapshot = _snapshot_for(path, [this] { return project_->detached_copy(); }))
        saved = _take_outcome(write_snapshot(*snapshot));
    update_window_title();
    return saved;
}

ProjectRead ProjectSession::_read_project_data(const QString& path) { return read_project_file(path); }

QString ProjectSession::_dialog_start_folder() const
{
    if (!last_dialog_folder_.isEmpty() && QFileInfo(last_dialog_folder_).isDir())
        return last_dialog_folder_;
    const QStringList recent = recent_projects();
    if (!recent.isEmpty())
        return QFileInfo(recent.first()).absolutePath();
    return documents_folder();
}

bool ProjectSession::_is_program_resource(const QString& path)
{
    const QString resources = real_path(_resource_dir());
    return !resources.isEmpty() && real_path(path).startsWith(resources + '/', PATH_CASE);
}

bool ProjectSession::_has_tvl_extension(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).suffix().compare(QLatin1String("tvl"), Qt::CaseInsensitive) == 0;
}

QString ProjectSession::_ensure_tvl_extension(const QString& path)
{
    return path.isEmpty() || _has_tvl_extension(path) ? path : path + QStringLiteral(".tvl");
}

// ---- Recent projects ----

QStringList ProjectSession::recent_projects() const { return RecentProjects(recent_projects_file_).existing_entries(); }

void ProjectSession::save_recent_file(const QString& path) { RecentProjects(recent_projects_file_).add(path); }

void ProjectSession::_open_recent_project(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompts().information(dialog_parent_, tr("File Not Found"),
                              tr("This project no longer exists:") + "\n\n" + path);
        emit recent_projects_changed();
        return;
    }
    const QByteArray failure = ("Failed to open recent project: " + path).toUtf8();
    guarded(lcSession(), failure.constData(), [&] {
        open_project_with_path(path);
        save_recent_file(path);
    });
}

void ProjectSession::_clear_recent_projects()
{
    const QMessageBox::StandardButton answer =
        prompts().question(dialog_parent_, tr("Clear Recent Projects"),
                           tr("Remove every entry from the Recent Projects list?") + "\n\n"
                               + tr("This won't delete any files — just the list of recently-opened ones."),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (!RecentProjects(recent_projects_file_).clear())
        qCWarning(lcSession) << "Could not clear recent projects file";
    emit recent_projects_changed();
}

#include "moc_project_session.cpp"
