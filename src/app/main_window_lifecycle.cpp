// The project's lifecycle on the main window: New, Open, Save, Save As, the unsaved-changes
// question, closing, the recent projects and the view state kept in the project file.
#include "app/main_window.h"

#include "model/asset_folders.h"
#include "model/embedded_styles.h"
#include "model/project_container.h"
#include "model/project_file.h"
#include "model/project_template.h"
#include "model/recent_projects.h"
#include "model/text_statistics.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/clock.h"
#include "platform/file_limits.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "platform/real_path.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

// Swaps projects in and out of the main window and tracks whether the open one has unsaved
// changes. New and Open first ask confirm_save, then obtain a complete Project, hand it to
// _install_project, and finally push its preferences and view state into the widgets. Saving goes
// the other way: pending edits are stored, the project is turned into a JSON record, view state
// and styles are added, and the record is written. The unsaved state is spread over the undo
// stack, two editor documents and project_changed_, so it is read and cleared in one place each.
// Because editors can still report changes after loading, a timer marks the project clean a second
// time unless change_generation_ has moved.
Q_LOGGING_CATEGORY(lcLifecycle, "app.lifecycle")

namespace {

constexpr int NEW_PROJECT_LATE_CLEAN_MS = 100;
// Longer than OPEN_OUTLINER_REFRESH_MS, so after an Open the clean mark comes after the outliner
// refresh and can clear a modified flag left by that reload.
constexpr int OPEN_LATE_CLEAN_MS = 400;
constexpr int OPEN_OUTLINER_REFRESH_MS = 300;

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
// File names on Windows and macOS normally ignore case, so a path that differs from the resource
// folder only in case must still count as lying inside it.
constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseSensitive;
#endif

// Qt's saved widget states are raw bytes, which JSON text cannot hold. Base64 uses only ASCII
// characters, so Latin-1 loses nothing in either direction.
QString base64_of(const QByteArray& state) { return QString::fromLatin1(state.toBase64()); }
// The reverse of base64_of, for the value stored under key.
QByteArray bytes_of(const ordered_json& state, std::string_view key)
{
    return QByteArray::fromBase64(json_string(state, key).toLatin1());
}

// Every index of the model, depth first, parents before children.
void walk(const QAbstractItemModel* model, const QModelIndex& parent,
          const std::function<void(const QModelIndex&)>& visit)
{
    // Only column 0 is visited, so the visitor gets one index per row however many columns the
    // model has. The visitor must not add or remove rows, as the loop counts on the row numbers
    // staying put.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        visit(index);
        walk(model, index, visit);
    }
}

}  // namespace

// ---- Unsaved changes ----

void MainWindow::_note_change() { ++change_generation_; }

// Undoing back to the saved step makes the undo stack clean again, while project_changed_ stays
// set until _mark_project_clean. It covers changes that neither the stack nor the two documents
// record.
bool MainWindow::_is_project_dirty() const
{
    return project_changed_ || !undo_stack->isClean() || book_editor->editor->document()->isModified()
           || screenplay_editor->document()->isModified();
}

// For changes made outside the undo stack and the editors. Raising the generation as well as the
// flag keeps a late clean that is already scheduled from wiping this change out.
void MainWindow::mark_project_changed()
{
    project_changed_ = true;
    _note_change();
    update_window_title();
}

// Resets every source that _is_project_dirty reads; a source added there has to be reset here too,
// or the project would stay changed after a save. change_generation_ is left alone, since it only
// ever serves to compare two moments.
void MainWindow::_mark_project_clean()
{
    undo_stack->setClean();
    book_editor->editor->document()->setModified(false);
    screenplay_editor->document()->setModified(false);
    project_changed_ = false;
    update_window_title();
}

void MainWindow::_schedule_late_clean(int delay_ms)
{
    // Editors that finish loading late would leave the project looking changed; an edit the user
    // made in the meantime must keep it changed, so text typed but not yet stored is stored first
    // and counts as a change.
    const quint64 generation = change_generation_;
    // If the generation was 7 when scheduled and is still 7 after the flushes, nothing happened
    // and the project is marked clean. If a flush or the user raised it to 8, the unsaved state
    // stays as it is.
    ClockTimer::single_shot(delay_ms, this, [this, generation] {
        commit_pending_edits();
        if (change_generation_ == generation)
            _mark_project_clean();
    });
}

// The flag is ignored because one editor's state does not settle the matter: the other editor, the
// undo stack or project_changed_ may still hold a change.
void MainWindow::_on_editor_modification_changed(bool) { update_window_title(); }

// Flushes run in the order of registration and stay registered, so whatever a flush captures has
// to remain valid for as long as edits can be committed.
void MainWindow::register_pending_edit_flush(std::function<void()> flush)
{
    pending_edit_flushes_.append(std::move(flush));
}

// Runs before the unsaved-changes question, before a save and before a late clean, since all three
// judge the stored project and not the text still in a field. A flush that stores something must
// raise change_generation_, as mark_project_changed does, or the late clean would mark that text
// as saved.
void MainWindow::commit_pending_edits()
{
    // Each flush has its own guard, so a failure is logged for that one and the remaining edits
    // still get stored.
    for (const auto& flush : pending_edit_flushes_)
        guarded(lcLifecycle(), "Storing a pending edit failed:", flush);
}

// Returns true when the caller may drop the current project: nothing was unsaved, the save
// succeeded, or the user chose to discard. Pending edits are stored first, otherwise text just
// typed would not count as a change and would be lost without a question.
bool MainWindow::confirm_save()
{
    commit_pending_edits();
    if (!_is_project_dirty())
        return true;
    const QString text =
        project->file_path ? QStringLiteral("'%1' has unsaved changes.").arg(QFileInfo(*project->file_path).fileName())
                           : tr("Save changes before closing?");
    const QMessageBox::StandardButton answer =
        prompts().warning_question(this, tr("Unsaved changes"), text,
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // A failed write or a cancelled Save As returns false here, so the caller stops and the
    // project stays open.
    if (answer == QMessageBox::Save)
        return save_project();
    return answer == QMessageBox::Discard;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (confirm_save())
        event->accept();
    else
        event->ignore();
}

// ---- New and Open ----

void MainWindow::_install_project(std::unique_ptr<Project> built)
{
    damaged_original_.reset();
    current_scene.reset();
    project = std::move(built);
    last_activity_time = app_start_time = QTime::currentTime();
    // The model works on a plain pointer to the project the window holds. It has to be renewed
    // after each replacement and before the tree is built, or the tree would read the previous
    // project.
    outliner_model->project = project.get();
    outliner_model->build_tree();
    // Rebuilding the tree moves no current row, so nothing else would reload the Writer: without
    // a scene chosen it must neither show nor take typing for the previous project's scene.
    _show_mode_editor();
    load_scene_content();
}

// Must run after _install_project, since it writes into the current project. The state is kept
// twice: in the project, and as pending until the designer takes it. While it is pending,
// _prepare_project_for_save writes it back, so a save before the designer's tab is built keeps it.
void MainWindow::_take_designer_state(const ordered_json& designer)
{
    project->designer_state_cached = designer;
    // The designer imports it when its tab is built.
    _pending_designer_state = designer;
}

// Starts a project from the template, then lays the user's default settings over it. The many
// widget changes on the way can look like edits, so the clean mark comes last.
void MainWindow::new_project()
{
    if (!confirm_save())
        return;
    guarded(lcLifecycle(), "New project: clearing the undo history failed:", [this] { undo_stack->clear(); });
    guarded(lcLifecycle(), "New project: emptying the editors failed:", [this] {
        // The old project is still current at this point. With the editors' signals blocked,
        // handlers listening to them do not take the emptying for an edit of its scene.
        const QSignalBlocker book(book_editor->editor);
        const QSignalBlocker screenplay(screenplay_editor);
        book_editor->editor->clear();
        screenplay_editor->clear();
    });

    auto built = std::make_unique<Project>(new_project_from_template(settings));
    // Copied out before the project is moved away in the next step. A template without designer
    // state yields an empty object.
    const ordered_json designer = built->designer_state_cached.value_or(ordered_json::object());
    _install_project(std::move(built));
    refresh_planner();  // also drops the old project's objects from the planner's selection
    update_window_title();
    _take_designer_state(designer);

    // Values other than Book and Script are ignored, and a mode that is already shown is not set
    // again.
    const QString mode = settings.string("default_writer_mode", QStringLiteral("Book"));
    if ((mode == QLatin1String("Book") || mode == QLatin1String("Script")) && mode_combo->currentText() != mode)
        mode_combo->setCurrentIndex(mode_combo->findText(mode));

    // A setting replaces the template's value only when it is present. The two switches are looked
    // up with json_find first, because a missing entry and one stored as false would otherwise
    // read the same and turn the template's choice off.
    guarded(lcLifecycle(), "New project: starting preferences failed:", [this] {
        if (const QString family = settings.string("default_book_font_family"); !family.isEmpty())
            project->book_font_family = family;
        if (const QString family = settings.string("default_screenplay_font_family"); !family.isEmpty())
            project->screenplay_font_family = family;
        if (const auto size = json_optional_int(settings.values, "default_font_size"))
            project->book_font_size = int(*size);
        if (json_find(settings.values, "spell_check_enabled"))
            project->spell_check_enabled = settings.flag("spell_check_enabled", false);
        if (json_find(settings.values, "default_fixed_width_enabled"))
            project->fixed_width_enabled = settings.flag("default_fixed_width_enabled", false);
        apply_project_editor_settings();
    });

    const std::pair<QToolButton*, bool> palette[]{
        {stats_btn, settings.flag("enable_stats_by_default", false)},
        {outliner_toggle_btn, settings.flag("show_outliner", true)},
        {workarea_btn, settings.flag("show_workarea", true)},
    };
    // A disabled button keeps its state, and only a button that differs from the wanted state is
    // touched. With show_outliner absent from the settings, for example, the outliner button ends
    // up checked.
    for (const auto& [button, wanted] : palette)
        if (button->isEnabled() && button->isChecked() != wanted)
            button->setChecked(wanted);

    // Compared with the titles as shown on the tabs. If none matches, the current tab simply
    // stays.
    const QString tab_title = settings.string("default_scene_tab", QStringLiteral("Writer"));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == tab_title)
            tabs->setCurrentIndex(i);

    // Follows the first child at each level: book, act, chapter, scene. Making the scene current
    // is what loads it into the Writer, since building the tree chose no row.
    guarded(lcLifecycle(), "New project: selecting the first scene failed:", [this] {
        const QModelIndex book = outliner_model->index(0, 0);
        const QModelIndex act = outliner_model->index(0, 0, book);
        const QModelIndex chapter = outliner_model->index(0, 0, act);
        const QModelIndex scene = outliner_model->index(0, 0, chapter);
        for (const QModelIndex& index : {book, act, chapter})
            if (index.isValid())
                outliner->expand(index);
        if (scene.isValid()) {
            outliner->setCurrentIndex(scene);
            outliner->scrollTo(scene);
        }
    });

    // The steps since the first clear may have pushed undo commands or set modified flags.
    // Clearing again keeps Undo from reaching back into the setup of the new project.
    guarded(lcLifecycle(), "Could not reset project state after new_project", [this] {
        undo_stack->clear();
        _mark_project_clean();
    });
    _schedule_late_clean(NEW_PROJECT_LATE_CLEAN_MS);
}

void MainWindow::open_project()
{
    if (!confirm_save())
        return;
    const QString path =
        prompts().open_file_name(this, tr("Open Project"), _dialog_start_folder(), tr("Torvel Projects (*.tvl)"));
    if (path.isEmpty())
        return;
    last_dialog_folder_ = QFileInfo(path).absolutePath();
    _open_path(path);  // the question was asked above and is not asked twice
}

void MainWindow::open_project_with_path(const QString& path)
{
    if (confirm_save())
        _open_path(path);
}

// Expects that the caller has already asked confirm_save. The file is checked, read and built into
// a Project before anything in the window changes, so an unreadable or damaged file leaves the
// current project open.
void MainWindow::_open_path(const QString& path)
{
    if (!_has_tvl_extension(path)) {
        prompts().warning(this, tr("Not a Torvel Project"),
                          tr("Torvel can only open .tvl project files.") + "\n\n" + tr("This file isn't a .tvl:") + '\n'
                              + path);
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCWarning(lcLifecycle) << "Open: no such file" << path;
        prompts().warning(this, tr("Error"), tr("Invalid or non-existent file: ") + path);
        return;
    }
    // The reasons a writer can act on; what exactly went wrong goes to the log.
    const auto refuse = [&](const QString& reason, const QString& detail) {
        qCWarning(lcLifecycle).noquote() << "MainWindow: Failed to open: " + path + ": " + detail;
        prompts().warning(this, tr("Error"), tr("Failed to open: ") + QFileInfo(path).fileName() + "\n\n" + reason);
    };
    if (!QFileInfo(path).isReadable()) {
        refuse(tr("The file could not be read. You may not have permission to open it."),
               QStringLiteral("not readable"));
        return;
    }
    ProjectRead read;
    std::unique_ptr<Project> built;
    // Reading and building work on local objects only. The two handlers give different messages: a
    // size limit is explained in the exception's own words, while other failures are shown in
    // general terms and detailed in the log.
    try {
        read = _read_project_data(path);
        built = std::make_unique<Project>(Project::from_dict(read.record));
    } catch (const TooLargeError& e) {
        // Already in words: what was too large, and how large it may be.
        refuse(QString::fromUtf8(e.what()), QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        refuse(tr("The file is not a Torvel project, or it is damaged."), QString::fromUtf8(e.what()));
        return;
    }
    // A separate try, because the file has been read successfully by now and a failure here should
    // not be reported as a damaged file.
    try {
        _open_built_project(std::move(built), path, read.record, read.damage);
    } catch (const std::exception& e) {
        refuse(tr("Torvel could not finish opening the project."), QString::fromUtf8(e.what()));
    }
}

// Puts the built project into the window. The order matters: the tree must exist before the view
// state can expand and select rows in it, and the clean mark must follow everything that touches
// the editors.
void MainWindow::_open_built_project(std::unique_ptr<Project> built, const QString& path, const ordered_json& record,
                                     const QStringList& damage)
{
    // Filled with messages about styles that were not added. They are shown at the end together
    // with the damage, so the user gets one message and not two.
    QStringList refused_styles;
    guarded(lcLifecycle(), "Embedded style restore failed (open continues)",
            [&] { _restore_missing_styles_from_embedded(json_object(record, "embedded_styles"), &refused_styles); });
    _install_project(std::move(built));
    project->file_path = path;
    // Set after _install_project, which resets it. A non-empty damage list makes the first save
    // over this path keep a copy of the original.
    damaged_original_ = damage.isEmpty() ? std::nullopt : std::optional<QString>(path);
    restore_ui_state(json_object(record, "ui_state"));
    status_bar->showMessage(tr("Ready"));
    // After the view state, whose "Show tags" and "Show summaries" the rebuilt boxes follow.
    refresh_planner();
    update_window_title();
    apply_project_editor_settings();
    _take_designer_state(json_object(record, "designer"));

    // Lets events already queued by the loading run now, so that whatever they change is covered
    // by the clean mark below and not found as an edit later.
    QCoreApplication::processEvents();
    save_recent_file(path);
    // Due at 300 ms, ahead of the late clean at 400 ms.
    ClockTimer::single_shot(OPEN_OUTLINER_REFRESH_MS, this, [this] { force_outliner_refresh(); });
    guarded(lcLifecycle(), "Could not reset project state after open", [this] {
        undo_stack->clear();
        _mark_project_clean();
    });
    _schedule_late_clean(OPEN_LATE_CLEAN_MS);
    _report_open_problems(path, damage, refused_styles);
}

// Shows one message for damaged parts and refused styles together, and nothing when both lists are
// empty. If both have entries, the damage decides the title.
void MainWindow::_report_open_problems(const QString& path, const QStringList& damage,
                                       const QStringList& refused_styles)
{
    if (damage.isEmpty() && refused_styles.isEmpty())
        return;
    QStringList lines;
    if (!damage.isEmpty()) {
        lines << tr("Some parts of this project could not be read and open as missing:") << QString();
        for (const QString& part : damage)
            lines << QStringLiteral("• ") + part;
        // completeBaseName drops only the last extension, so "my.book.tvl" is announced as
        // "my.book.damaged-…".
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
    // The blank lines only space out the message and are left out of the log.
    for (const QString& line : lines)
        if (!line.isEmpty())
            qCWarning(lcLifecycle).noquote() << "Open:" << line;
    prompts().warning(this, damage.isEmpty() ? tr("Styles Not Added") : tr("Damaged Project"), lines.join('\n'));
}

// ---- Save ----

bool MainWindow::save_project()
{
    if (!project->file_path)
        return save_as_project();
    const bool saved = _save_to_file(*project->file_path);
    if (saved) {
        save_recent_file(*project->file_path);
        _mark_project_clean();
    }
    update_window_title();
    return saved;
}

// Returns false when the user cancels as well as when writing fails; confirm_save relies on this
// to keep the project open.
bool MainWindow::save_as_project()
{
    // A project opened from the program's resource folder starts in an ordinary folder here, since
    // _save_to_file would refuse its own path.
    const QString suggested = project->file_path && !_is_program_resource(*project->file_path)
                                  ? *project->file_path
                                  : _dialog_start_folder();
    QString path = prompts().save_file_name(this, tr("Save Project As"), suggested, tr("Torvel Project (*.tvl)"));
    if (path.isEmpty())
        return false;
    last_dialog_folder_ = QFileInfo(path).absolutePath();
    const QString with_extension = _ensure_tvl_extension(path);
    // The file dialog can only ask about the name the user entered. If "draft" becomes "draft.tvl"
    // and that file exists, nobody has agreed to replace it yet.
    if (with_extension != path && QFileInfo::exists(with_extension)) {
        const QMessageBox::StandardButton answer = prompts().question(
            this, tr("Overwrite Project?"),
            tr("A project already exists at:") + "\n\n" + with_extension + "\n\n" + tr("Replace it?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    path = with_extension;
    if (!_save_to_file(path))
        return false;
    // Set only after the write succeeded, so a failed Save As leaves the project tied to its
    // former file.
    project->file_path = path;
    update_window_title();
    save_recent_file(path);
    _mark_project_clean();
    return true;
}

// Brings the project up to date with the window before to_dict reads it. Pending edits come first,
// because the word count below and the record itself are taken from the stored scene texts.
void MainWindow::_prepare_project_for_save()
{
    commit_pending_edits();
    register_activity();
    project->spell_check_enabled = spell_check_enabled;
    // The designer is not built here, so a pending state is the designer's state.
    if (_pending_designer_state)
        project->designer_state_cached = *_pending_designer_state;
    else if (!project->designer_state_cached)
        project->designer_state_cached = ordered_json::object();
    // A project without usage figures starts them with its own running time, so minutes already
    // counted are not lost.
    if (!project->user_usage)
        project->user_usage = UserUsage{.runtime_minutes = project->runtime_minutes};
    qint64 words = 0;
    for (const auto& scene : project->get_flat_scenes())
        words += count_words_in_html(scene->content);
    project->user_usage->book_words = words;
    project->user_usage->scriptlines = screenplay_project_lines;
}

// Writes the project to path and reports failures to the user. It leaves the project's path, the
// clean mark and the recent list to its callers, which update them only when this returns true.
bool MainWindow::_save_to_file(const QString& path)
{
    if (_is_program_resource(path)) {
        qCWarning(lcLifecycle).noquote() << "Save refused inside the program's resource folder: " + path;
        prompts().critical(this, tr("Save Failed"),
                           tr("Torvel keeps its own files in this folder, so your project cannot be saved here."),
                           tr("Please use Save As and choose another folder, such as your Documents folder."));
        return false;
    }
    bool saved = false;
    try {
        _prepare_project_for_save();
        ordered_json record = project->to_dict();
        record["ui_state"] = get_ui_state();
        // An empty object is set first, so the record still has the key and the save goes on
        // without styles if collecting them fails.
        record["embedded_styles"] = ordered_json::object();
        guarded(lcLifecycle(), "Collecting the embedded styles failed:", [&] {
            record["embedded_styles"] = _collect_embedded_styles_for_save(*project);
        });
        // Done before writing, while the damaged file still has its original content. If keeping
        // the copy throws, the write is never reached and the original stays in place. The mark is
        // then dropped so that later saves make no further copies; saving to a different path
        // leaves it set, because the original was not overwritten.
        if (damaged_original_ && *damaged_original_ == path) {
            const QString kept = keep_damaged_original(path);
            qCWarning(lcLifecycle).noquote() << "Kept the damaged original as" << kept;
            damaged_original_.reset();
        }
        write_project_file(path, record);
        qCDebug(lcLifecycle).noquote() << "Successfully saved project to: " + path;
        saved = true;
    } catch (const SaveError& e) {
        qCWarning(lcLifecycle).noquote() << "Save failed:" << e.what();
        prompts().critical(this, tr("Save Failed"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        qCWarning(lcLifecycle).noquote() << "Unexpected error in _save_to_file: " + QString::fromUtf8(e.what());
        prompts().critical(this, tr("Save Failed"), tr("Unexpected error:") + '\n' + QString::fromUtf8(e.what()));
    }
    update_window_title();
    return saved;
}

ProjectRead MainWindow::_read_project_data(const QString& path) { return read_project_file(path); }

// Tries the folder last used in a dialog, then the folder of the first recent project, then
// Documents, then the home folder. A remembered folder is checked each time because it may have
// been removed or unplugged since.
QString MainWindow::_dialog_start_folder() const
{
    if (!last_dialog_folder_.isEmpty() && QFileInfo(last_dialog_folder_).isDir())
        return last_dialog_folder_;
    const QStringList recent = RecentProjects(recent_projects_file).existing_entries();
    if (!recent.isEmpty())
        return QFileInfo(recent.first()).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool MainWindow::_is_program_resource(const QString& path)
{
    const QString resources = real_path(_resource_dir());
    // Both paths go through real_path so they are compared in the same form. The added slash keeps
    // "/app/resources-old/a.tvl" from matching "/app/resources". Without the empty check, an
    // unresolved resource folder would leave just "/" as the prefix, which every absolute Unix
    // path starts with.
    return !resources.isEmpty() && real_path(path).startsWith(resources + '/', PATH_CASE);
}

bool MainWindow::_has_tvl_extension(const QString& path)
{
    // Only the part after the last dot counts, in any case: "Novel.TVL" passes, "novel.tvl.bak"
    // does not.
    return !path.isEmpty() && QFileInfo(path).suffix().compare(QLatin1String("tvl"), Qt::CaseInsensitive) == 0;
}

// Appends and never replaces, so "draft.txt" becomes "draft.txt.tvl". An empty path stays empty
// and still means that nothing was chosen.
QString MainWindow::_ensure_tvl_extension(const QString& path)
{
    return path.isEmpty() || _has_tvl_extension(path) ? path : path + QStringLiteral(".tvl");
}

// ---- Recent projects ----

void MainWindow::save_recent_file(const QString& path) { RecentProjects(recent_projects_file).add(path); }

void MainWindow::_rebuild_recent_projects_menu()
{
    recent_projects_menu->clear();
    const QStringList paths = RecentProjects(recent_projects_file).existing_entries();
    if (paths.isEmpty()) {
        recent_projects_menu->addAction(tr("(No recent projects)"))->setEnabled(false);
        return;
    }
    for (const QString& path : paths) {
        QAction* action = recent_projects_menu->addAction(QFileInfo(path).fileName());
        action->setToolTip(path);
        // The path is captured by value, since the action is used long after the loop variable is
        // gone.
        connect(action, &QAction::triggered, this, [this, path] { _open_recent_project(path); });
    }
    recent_projects_menu->addSeparator();
    connect(recent_projects_menu->addAction(tr("Clear Recent Projects")), &QAction::triggered, this,
            &MainWindow::_clear_recent_projects);
}

void MainWindow::_open_recent_project(const QString& path)
{
    // The file may have vanished after the menu was built. Rebuilding the menu then brings it in
    // line with the entries that still exist.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompts().information(this, tr("File Not Found"), tr("This project no longer exists:") + "\n\n" + path);
        _rebuild_recent_projects_menu();
        return;
    }
    // Kept in a named variable because constData points into it and must stay valid throughout the
    // guarded call.
    const QByteArray failure = ("Failed to open recent project: " + path).toUtf8();
    guarded(lcLifecycle(), failure.constData(), [&] {
        open_project_with_path(path);
        save_recent_file(path);
    });
}

void MainWindow::_clear_recent_projects()
{
    const QMessageBox::StandardButton answer =
        prompts().question(this, tr("Clear Recent Projects"),
                           tr("Remove every entry from the Recent Projects list?") + "\n\n"
                               + tr("This won't delete any files — just the list of recently-opened ones."),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (!RecentProjects(recent_projects_file).clear())
        qCWarning(lcLifecycle) << "Could not clear recent projects file";
    // Rebuilt from the stored list even when clearing failed, so the menu shows what is really
    // there.
    _rebuild_recent_projects_menu();
}

// ---- View state ----

ordered_json MainWindow::get_ui_state() const
{
    ordered_json expanded = ordered_json::array();
    walk(outliner_model, {}, [&](const QModelIndex& index) {
        if (outliner->isExpanded(index))
            expanded.push_back(outline_id(OutlinerModel::object_at(index)));
    });
    const QModelIndexList selected = outliner->selectionModel()->selectedIndexes();
    ordered_json state;
    state["main_splitter"] = base64_of(splitter->saveState());
    state["writer_splitter"] = base64_of(writer_splitter->saveState());
    ordered_json sizes = ordered_json::array();
    for (int size : writer_splitter->sizes())
        sizes.push_back(size);
    state["writer_splitter_sizes"] = std::move(sizes);
    state["tabs_current"] = tabs->currentIndex();
    state["mode_index"] = mode_combo->currentIndex();
    state["outliner_header"] = base64_of(outliner->header()->saveState());
    state["expanded_ids"] = std::move(expanded);
    // Null stands for no selection. When several indexes are selected, only the first is
    // remembered.
    state["selected_id"] = selected.isEmpty() ? ordered_json(nullptr)
                                              : ordered_json(outline_id(OutlinerModel::object_at(selected.first())));
    state["planner_show_tags"] = planner_show_tags;
    state["planner_show_summaries"] = planner_show_summaries;
    return state;
}

// Needs the outliner tree to be built already, because rows are looked up by id. An empty or
// non-object state changes nothing. Otherwise a missing key leaves its widget as it is, except for
// the two planner flags, which fall back to off.
void MainWindow::restore_ui_state(const ordered_json& state)
{
    if (!state.is_object() || state.empty())
        return;
    if (const auto mode = json_optional_int(state, "mode_index"))
        mode_combo->setCurrentIndex(int(*mode));
    if (json_find(state, "main_splitter"))
        splitter->restoreState(bytes_of(state, "main_splitter"));
    if (json_find(state, "writer_splitter"))
        writer_splitter->restoreState(bytes_of(state, "writer_splitter"));
    // Applied after the splitter's saved state, so the explicit sizes have the last word. Entries
    // that are not numbers are skipped.
    if (json_find(state, "writer_splitter_sizes")) {
        QList<int> sizes;
        for (const auto& size : json_array(state, "writer_splitter_sizes"))
            if (size.is_number())
                sizes.append(size.get<int>());
        writer_splitter->setSizes(sizes);
    }
    if (json_find(state, "outliner_header"))
        outliner->header()->restoreState(bytes_of(state, "outliner_header"));
    if (json_find(state, "expanded_ids")) {
        const QStringList expanded = json_string_list(state, "expanded_ids");
        walk(outliner_model, {}, [&](const QModelIndex& index) {
            if (expanded.contains(outline_id(OutlinerModel::object_at(index))))
                outliner->expand(index);
        });
    }
    if (const QString selected = json_string(state, "selected_id"); !selected.isEmpty()) {
        QModelIndex found;
        walk(outliner_model, {}, [&](const QModelIndex& index) {
            // The walk cannot be stopped early, so the check for a valid result keeps the first
            // match.
            if (!found.isValid() && outline_id(OutlinerModel::object_at(index)) == selected)
                found = index;
        });
        if (found.isValid()) {
            outliner->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect);
            outliner->setCurrentIndex(found);
            outliner->scrollTo(found);
        }
    }
    if (const auto tab = json_optional_int(state, "tabs_current"))
        tabs->setCurrentIndex(int(*tab));
    planner_show_tags = json_truthy(state, "planner_show_tags", false);
    planner_show_summaries = json_truthy(state, "planner_show_summaries", false);
}

// Makes the handlers of the current row run again for the selected row, for instance to reload its
// scene. Without a selection there is nothing to reload.
void MainWindow::force_outliner_refresh()
{
    const QModelIndexList selected = outliner->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // Choosing the row that is already current signals nothing; leaving it first makes every
    // handler of the current row (the Writer's included) run for it again.
    const QModelIndex first = selected.first().siblingAtColumn(0);
    outliner->selectionModel()->clear();
    outliner->setCurrentIndex(first);
}

// Pushes the project's preferences into the editors and their controls. Each group is guarded
// separately, so one failure does not hold back the rest. The controls' signals are blocked and
// the matching handler is called directly: it then runs once, and also when the control already
// shows the right value and would signal nothing.
void MainWindow::apply_project_editor_settings()
{
    guarded(lcLifecycle(),
            "apply_project_editor_settings: book font failed:", [this] { book_editor->_adopt_project_font(); });
    guarded(lcLifecycle(), "apply_project_editor_settings: screenplay font failed:", [this] {
        const int index = screenplay_font_combo->findText(project->screenplay_font_family);
        // A font missing from the list leaves both the box and the editor unchanged, while the
        // project keeps its own choice for a machine that has the font.
        if (index < 0)
            return;
        const QSignalBlocker block(screenplay_font_combo);
        screenplay_font_combo->setCurrentIndex(index);
        screenplay_editor->_on_font_changed(project->screenplay_font_family);
    });
    guarded(lcLifecycle(), "apply_project_editor_settings: spell check failed:", [this] {
        const QSignalBlocker block(spell_toggle);
        spell_toggle->setChecked(project->spell_check_enabled);
        toggle_spell_check(project->spell_check_enabled);
    });
    guarded(lcLifecycle(), "apply_project_editor_settings: fixed width failed:", [this] {
        const QSignalBlocker block(book_editor->fixed_width_check);
        book_editor->fixed_width_check->setChecked(project->fixed_width_enabled);
        book_editor->_apply_layout_geometry();
    });
    guarded(lcLifecycle(), "apply_project_editor_settings: display prefs failed", [this] {
        const QSignalBlocker block(separator_lines_action);
        separator_lines_action->setChecked(project->aggregate_separator_lines);
        // Runs once control is back in the event loop. The scope is read at that moment, so it is
        // the one of the project that is current then.
        QTimer::singleShot(0, this, [this] { _set_display_scope(project->display_scope); });
    });
    qCDebug(lcLifecycle) << "Applied editor settings: book font" << project->book_font_family << project->book_font_size
                         << "screenplay font" << project->screenplay_font_family << "spell check"
                         << spell_check_enabled;
}
