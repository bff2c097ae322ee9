// A Designed Book run as the Publisher starts it: the checks behind "Publish Designed Book" and
// "Render Active Section", the worker of steps 1 to 4, the assembly of step 5 on the GUI thread,
// the Save dialog, the section shown in the preview, the panel's progress, status and Cancel,
// and the clean-up of the compile directory.
#pragma once

#include "designed_book/publish_worker.h"
#include "model/story_object.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class BookAssembly;
class DesignedBookPanel;
class DrawMainWindow;
class OutlinerModel;
class Project;
class QItemSelectionModel;
class QMessageBox;
class QWidget;

// What a run needs of the application, set where the window makes the Publisher.
struct DesignedBookAccess {
    // The data folder's "app_settings.json", read from disk at each press.
    std::function<QString()> app_settings_file;
    std::function<const Project&()> project;
    // The object of the outliner's first selected row, and the Writer's scene.
    std::function<StoryObject()> outliner_selection;
    std::function<std::shared_ptr<Scene>()> current_scene;
    // Builds the Designer when it is still a placeholder and imports a design waiting for it.
    std::function<void()> ensure_designer;
    // The live designer; none while it is not built.
    std::function<DrawMainWindow*()> designer;
    OutlinerModel* outliner_model = nullptr;
    QItemSelectionModel* outliner_selection_model = nullptr;
    std::function<QWidget*()> dialog_parent;
};

class DesignedBookRun : public QObject {
    Q_OBJECT
public:
    explicit DesignedBookRun(DesignedBookAccess access, QObject* parent = nullptr);
    ~DesignedBookRun() override;

    // The panel whose bar, status line and Cancel button show the run: the one shown last.
    void attach_panel(DesignedBookPanel* panel);
    // How step 3 starts its worker processes: the studio's own program by default; tests and
    // benches, which are other programs, name it.
    void set_worker_processes(WorkerProcessSettings workers) { workers_ = std::move(workers); }

    void publish_designed_book();
    void render_active_section();
    // The panel's Cancel: asks, holding the run at its next checkpoint meanwhile, then stops the
    // worker there or lets it go on. A run that ends while the question is open answers it.
    void _on_designed_cancel_clicked();

    bool is_running() const { return running_; }
    // Ends a run at once (the window closes): the worker is cancelled and waited for, with the
    // worker processes it started; an assembly stops and gives the designer back.
    void stop();
    // The open project is about to be replaced (New, Open): the run must not draw the next
    // project's design into this one's book. A book being written lets the run finish; anything
    // earlier is cancelled, the designer given back at once, and the writer told once the run
    // has ended.
    void end_for_closed_project();
    PublishWorker* worker() const { return worker_; }
    BookAssembly* assembly() const { return assembly_.get(); }

signals:
    void running_changed(bool running);
    void section_started(const QString& name);
    void section_rendered(const QByteArray& pdf, int page_count);
    // A section run ended without pages: `text` says why, for the preview that waited for them.
    void section_not_rendered(const QString& text);

private:
    struct RunContext {
        QString project_path;
        QString compile_dir;
        ordered_json user_settings;
        bool section = false;
        QString single_chapter_id;
        bool one_off = false;
        QString display_name;
        QString save_name;  // proposed in the Save dialog: the book's name as the run started
    };
    // Why a run was cancelled.
    enum class CancelCause { None, Writer, ProjectClosed };

    // False without the application's access or while a run goes on.
    bool _can_start() const;
    // The compile directory the settings file on disk names, else the default one of the data
    // folder; none, after telling the writer, when the file cannot be read.
    std::optional<QString> _compile_directory(const QString& title);
    // Makes the folder when missing; false, after telling the writer which folder, why and where
    // to choose another, when it cannot take the run's files.
    bool _make_compile_directory(const QString& folder, const QString& title);
    // The saved project file; none, after telling the writer.
    std::optional<QString> _saved_project(const QString& title, const QString& reader);
    void _start(RunContext context, const QString& starting_status);
    void _on_designed_ready_for_assembly(const QString& compile_dir);
    void _on_designed_section_ready(const QString& compile_dir);
    // Step 5: assembles into `output_name` and hands the book's path (empty: none) to `done`.
    void _assemble(const QString& output_name, const QString& status,
                   std::function<void(const QString& book_path)> done);
    void _save_book(const QString& book_path);
    void _show_section(const QString& section_path);
    void _on_designed_publish_ok(const QString& path);
    void _on_designed_publish_err(const QString& message, const QString& detail);
    void _on_designed_publish_finished();
    // The panel's state after a cancel, and the writer told why when it was not their own.
    void _end_cancelled_run();
    void _clean_compile_dir();
    void _end_run();
    // Runs `step` of the worker's ending now, or once the cancel question is answered: no
    // dialog of the run opens over the question, and the answer is given before what follows.
    void _after_question(std::function<void()> step);

    void _set_bar(int value, const QString& chunk_colour = {});
    void _set_status(const QString& text);
    QWidget* _dialog_parent() const;

    DesignedBookAccess access_;
    WorkerProcessSettings workers_;
    QPointer<DesignedBookPanel> panel_;
    QString chunk_colour_;
    RunContext context_;
    QPointer<PublishWorker> worker_;
    std::unique_ptr<BookAssembly> assembly_;
    bool book_written_ = false;  // the assembly drew every page and writes the book
    bool running_ = false;
    bool cancelled_ = false;
    CancelCause cancel_cause_ = CancelCause::None;
    QPointer<QMessageBox> cancel_question_;
    QList<std::function<void()>> after_question_;
};
