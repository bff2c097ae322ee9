// The one open project and its file: New from the shipped template, Open, Save and Save As, what
// counts as unsaved (the undo history, the editors' documents, edits marked by hand and edits
// still waiting to be stored), the question that guards every step that would drop unsaved work,
// and the recent projects. The window owns one and shows what it announces.
#pragma once

#include "model/pending_edits.h"
#include "model/project.h"
#include "model/project_container.h"
#include "platform/json.h"
#include "session/save_job.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class QTextDocument;
class QUndoStack;
class QWidget;

class ProjectSession : public QObject {
    Q_OBJECT
public:
    static constexpr int UNDO_LIMIT = 8;

    // Questions and file dialogs open over `dialog_parent`, which also owns the session.
    ProjectSession(const AppSettings& settings, QWidget* dialog_parent);
    ~ProjectSession() override;

    Project& project() const { return *project_; }
    // The one undo history of the program; its commands refer to the open project's objects.
    QUndoStack& undo_stack() const { return *undo_stack_; }

    // New, Open and Save; problems are shown in message boxes.
    void new_project();
    void open_project();
    void open_project_with_path(const QString& path);
    // False on failure or a cancelled Save As. Returns once the file is written.
    bool save_project();
    bool save_as_project();
    // Save without waiting (Ctrl+S, autosave): the project is copied, over a few turns when it is
    // large, and a worker thread writes the copy while the writer goes on typing. The copy is of
    // the project as it stands when it is complete, edits made meanwhile included. A project
    // without a file asks where, as Save As. Asked while a save runs, it saves again after it, the
    // project as it then stands.
    void request_save();
    bool save_running() const { return save_copy_ || running_save_; }
    // Makes ready, on the save thread, the memory the next save of the open project builds its
    // record in. The open reserves it too, but the window's own work after an open (its lazy
    // views) takes that memory, and the first save then waits on the system for fresh pages:
    // the window asks again once that work is done. The heap's other free pages, which that work
    // left behind, go back to the system first.
    void prepare_save_memory();
    // Finishes every save asked for, a copy under way first, with what each announces, before
    // returning.
    void wait_for_save();
    // Writes the project to `path`; true when the file was written whole. Marks nothing clean.
    bool _save_to_file(const QString& path);
    // True when it is safe to drop the open project's unsaved work: nothing unsaved, or the
    // user chose Save (and it worked) or Discard.
    bool confirm_save();

    // True while the project has changes that are not saved, pending edits included.
    bool _is_project_dirty() const;
    void _mark_project_clean();
    // Marks a change made outside the undo stack and the editors' documents (timelines,
    // summaries, sidebar fields, continuous-view blocks, atlas and sources).
    void mark_project_changed();
    // A document whose modified flag counts as unsaved work and is cleared with the project.
    void register_document(QTextDocument& document);
    // Components whose edits wait to be stored (a debounced store, a field committed on leaving
    // it) register how to store them now; every save, close, New and Open runs them first. A
    // field registers through a PendingEdit of its own, which ends with it and, while words wait
    // in it, keeps the project unsaved.
    void register_pending_edit_flush(std::function<void()> flush);
    // A component that writes a long text's stored form off the GUI thread registers how to start
    // that write: it returns the write under way, or a finished future when nothing waits. Ctrl+S
    // and autosave let every write finish, without holding the window, before they copy the
    // project; the component's pending-edit flush then finds the text stored already.
    void register_background_store(std::function<QFuture<void>()> start);
    PendingEdits& pending_edits() { return pending_edits_; }
    void commit_pending_edits();

    // "Torvel - " and the file's name, or the unsaved new project, with " *" while unsaved.
    QString window_title() const;
    // Announces the title and, when it flipped, the unsaved state.
    void update_window_title();
    // Clears the undo history and marks everything clean, as a project starts; a failure is
    // logged with `failure`.
    void start_clean(const char* failure);

    // The `ui_state` record written with every save: the view the window shows.
    void set_view_state_source(std::function<ordered_json()> source) { view_state_source_ = std::move(source); }
    // What runs beside the writing of each save (the backups), made afresh for every save.
    void set_save_companion_source(std::function<std::shared_ptr<SaveCompanion>()> source)
    {
        save_companion_source_ = std::move(source);
    }

    // Whether the project's designer state waits for the Designer tab to be built and import it.
    // While it waits, a save writes it as it is.
    bool designer_state_pending() const { return designer_state_pending_; }
    // The project's designer state, an empty one when it has none, waits for the Designer tab.
    void hold_designer_state_for_designer();
    // The Designer tab imported the waiting state: from now on it holds the design.
    void designer_state_imported() { designer_state_pending_ = false; }

    // Recent projects.
    QString recent_projects_file() const { return recent_projects_file_; }
    void set_recent_projects_file(const QString& file) { recent_projects_file_ = file; }
    // The entries that name existing files, most recent first.
    QStringList recent_projects() const;
    void save_recent_file(const QString& path);
    void _open_recent_project(const QString& path);
    // Asks first; empties the list on Yes.
    void _clear_recent_projects();

    // The record of a project file, an archive or the older plain JSON, with what of it was damaged.
    static ProjectRead _read_project_data(const QString& path);
    static bool _has_tvl_extension(const QString& path);
    static QString _ensure_tvl_extension(const QString& path);
    // True for a path inside the program's resource folder, whose files a save must never replace.
    static bool _is_program_resource(const QString& path);
    // The folder the Open and Save As dialogs start in: the folder last chosen in them, else the
    // folder of the most recent project, else the user's documents folder; never the program's
    // own folder, where a first save would land among its resources.
    QString _dialog_start_folder() const;

signals:
    // The open project is about to be replaced (New, or Open once the file is read): work still
    // running on it ends or lets go of it now, while it is still the open project.
    void project_closing();
    // A new project is in place (New or Open); the views must let go of the previous one's objects.
    void project_replaced();
    // New: the view shows the template's start.
    void project_created();
    // Open: the view follows the file's record, whose `ui_state` it restores.
    void project_opened(const ordered_json& record);
    // A save is about to write the project: components store into it what they keep elsewhere.
    void about_to_save();
    // After the file was written and the project marked clean (unless it changed meanwhile).
    void project_saved(const QString& path);
    void dirty_changed(bool dirty);
    void title_changed(const QString& title);
    // The list changed in a way the user did not ask for (an entry found missing).
    void recent_projects_changed();

private:
    // Steps of Open after the question.
    void _open_path(const QString& path);
    void _open_built_project(std::unique_ptr<Project> built, const ordered_json& record, const QStringList& damage);
    // Tells the writer what did not open and how the damaged original is kept.
    void _report_open_problems(const QString& path, const QStringList& damage, const QStringList& refused_styles);
    void _install_project(std::unique_ptr<Project> built);
    // A new project takes the starting preferences of the settings.
    void _apply_starting_preferences();
    void _prepare_project_for_save();
    // False, after telling the writer, for a path among the program's own files.
    bool _refuse_program_resource(const QString& path);
    // The project as a save writes it, copied by `copy` after the pending edits are stored; none,
    // after telling the writer, when that failed.
    std::shared_ptr<SaveSnapshot> _snapshot_for(const QString& path, const std::function<Project()>& copy);
    // The background save's copy: the next slice of scenes on each turn, then the write.
    void _copy_next_slice();
    // Takes the copy under way whole, now, and starts writing it.
    void _write_save_copy();
    // Takes in what the written save learnt; false, after telling the writer, when it failed.
    bool _take_outcome(const SaveOutcome& outcome);
    void _announce_saved(const QString& path);
    // Takes in the background save once it has finished.
    void _collect_background_save();
    // Starts the registered background stores; true when a save must wait for them, after which
    // it is asked for again.
    bool _await_background_stores();
    // Marks the project clean after `delay_ms`, unless a real edit happened meanwhile.
    void _schedule_late_clean(int delay_ms);
    void _learn_opened_file();
    void _note_change();

    const AppSettings& settings_;
    QWidget* const dialog_parent_;
    std::unique_ptr<Project> project_;
    QUndoStack* undo_stack_ = nullptr;
    QList<QPointer<QTextDocument>> documents_;
    PendingEdits pending_edits_;
    std::function<ordered_json()> view_state_source_;
    bool designer_state_pending_ = false;
    std::function<std::shared_ptr<SaveCompanion>()> save_companion_source_;
    // A project file that opened damaged, until its original has been kept aside by the first
    // save over it.
    std::optional<QString> damaged_original_;
    // The texts of the file just opened, until the save thread learns them or a save or another
    // project makes them moot.
    struct OpenedFileTexts {
        QByteArray story_text;
        ImageTexts image_texts;
    };
    std::optional<OpenedFileTexts> opened_file_;
    // What a save of the file last opened builds beside the project, in bytes; 0 for a new project.
    std::size_t save_memory_bytes_ = 0;
    bool project_changed_ = false;
    quint64 change_generation_ = 0;
    // Every edit, typing in the editors included: a background save marks clean only when none
    // happened since its snapshot.
    quint64 edit_count_ = 0;
    std::optional<bool> announced_dirty_;
    QString recent_projects_file_;
    QString last_dialog_folder_;  // the folder of the last file chosen in Open or Save As

    struct RunningSave {
        QFuture<SaveOutcome> outcome;
        QString path;
        quint64 edit_count = 0;  // at the snapshot
    };
    std::optional<RunningSave> running_save_;
    // A background save's copy still being made, with the path it is written to.
    struct SaveCopy;
    std::unique_ptr<SaveCopy> save_copy_;
    QTimer save_copy_turn_;
    bool save_asked_again_ = false;
    QList<std::function<QFuture<void>()>> background_stores_;
    // A requested save waits for the background stores it started.
    bool awaiting_stores_ = false;
    QFutureWatcher<SaveOutcome> save_watcher_;
    // One writer at a time; last, so that it is gone, its write finished, before the rest.
    QThreadPool save_pool_;
};
