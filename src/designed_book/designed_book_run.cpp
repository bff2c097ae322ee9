/*
 * Drives one book or section run at a time. Either entry point checks its preconditions, fills a
 * `RunContext` and calls `_start`, which launches a worker thread. The worker's closing signals
 * pass through `_after_question` and lead to `_assemble`, whose `done` callback saves the book or
 * shows the section. `running_` bars a second start until `_end_run`, `cancelled_` keeps a late
 * hand-over from assembling, and a non-null `assembly_` means that drawing is under way.
 * `context_` and `worker_` outlive the run, because its closing messages and the clean-up still
 * read them.
 */
#include "designed_book/designed_book_run.h"

#include "designed_book/blank_frames.h"
#include "designed_book/book_assembly.h"
#include "designed_book/book_plan.h"
#include "designed_book/designed_book_panel.h"
#include "designer/draw_main_window.h"
#include "model/app_settings.h"
#include "model/project.h"
#include "platform/folder_probe.h"
#include "platform/guarded.h"
#include "platform/json_text.h"
#include "platform/prompts.h"
#include "publishing/publish_progress.h"
#include "publishing/publishable_story.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcDesignedRun, "torvel.designed_book.run")

const QString PUBLISH_TITLE = QStringLiteral("Publish Designed Book");
const QString SECTION_TITLE = QStringLiteral("Render Active Section");
const QString PDF_FILTER = QStringLiteral("PDF files (*.pdf);;All files (*.*)");

QString quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

// A file the check of a compile directory writes and removes again.
const QString COMPILE_PROBE_FILE = QStringLiteral(".torvel_compile_probe");

// The `compile_directory` a settings file names; empty when it names none, or when there is no
// settings file yet. Throws with the reason when the file cannot be read.
QString configured_compile_directory(const QString& settings_file)
{
    // A missing file is tested apart from one that fails to open: the first gives an empty string
    // and so the default folder, the second throws and ends the press with a message.
    QFile file(settings_file);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(settings_file, file.errorString()).toStdString());
    // Trimming makes a value of blanks count as none: "   " becomes "", and `_compile_directory`
    // then takes the default folder.
    return json_string(loads(file.readAll().toStdString()), "compile_directory").trimmed();
}

// Why `folder` cannot take a run's files, once made when missing; empty when it can.
QString compile_directory_problem(const QString& folder)
{
    // Tested before `mkpath`, which also fails when a file has this name and would give the vaguer
    // reason that the folder could not be created.
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("It is a file, not a folder.");
    if (!QDir().mkpath(folder))
        return QStringLiteral("It does not exist and could not be created.");
    // `mkpath` succeeds for a folder that already exists, even a read-only one, so writing a real
    // file is what shows that the run can work there.
    if (!folder_accepts_files(folder, COMPILE_PROBE_FILE))
        return QStringLiteral("Files cannot be written into it: it is read-only, or its disk is full.");
    return {};
}

// Copies `from` to `to` (replaced), its folder made first and its modification time kept; throws
// with the reason on failure.
void copy_book(const QString& from, const QString& to)
{
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        throw std::runtime_error(
            QStringLiteral("cannot create the folder %1").arg(QFileInfo(to).absolutePath()).toStdString());
    // `QFile::copy` refuses to overwrite, so an existing target has to go first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        throw std::runtime_error(QStringLiteral("cannot replace %1").arg(to).toStdString());
    QFile source(from);
    if (!source.copy(to))
        throw std::runtime_error(source.errorString().toStdString());
    // `setFileTime` needs an open file, and ReadWrite opens it without truncating what was just
    // copied. A failure here is ignored: the copy is complete, it merely carries another time.
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
}

// The chapter a section run renders: the outliner's, else the Writer's scene's, else the first with
// publishable content.
std::shared_ptr<Chapter> section_chapter(const Book& book, const StoryObject& selection,
                                         const std::shared_ptr<Scene>& current_scene)
{
    // The first source that yields a chapter wins. A chapter found through the outliner or the
    // Writer's scene is returned without asking whether it has publishable content; that test
    // applies to the search through the acts below.
    if (auto chapter = _resolve_to_chapter(selection, book))
        return chapter;
    if (current_scene)
        if (auto chapter = _resolve_to_chapter(StoryObject(current_scene), book))
            return chapter;
    // Goes through the body acts and their chapters in order. A book without a publishable chapter
    // ends in nullptr, which `render_active_section` answers with a warning.
    for (const std::shared_ptr<Act>& act : _iter_body_acts(&book))
        for (const std::shared_ptr<Chapter>& chapter : act->chapters)
            if (_chapter_has_publishable_content(*chapter))
                return chapter;
    return nullptr;
}

}  // namespace

DesignedBookRun::DesignedBookRun(DesignedBookAccess access, QObject* parent)
    : QObject(parent), access_(std::move(access))
{
}

// The worker is a child of this object, and Qt aborts the program when a QThread is destroyed
// while running, so it must have stopped before the children are deleted.
DesignedBookRun::~DesignedBookRun() { stop(); }

// Attach a panel once: the connection is not a unique one, so a second call with the same panel
// would make each click run the cancel handler twice. A null panel is allowed, as the code that
// shows progress tests `panel_` first.
void DesignedBookRun::attach_panel(DesignedBookPanel* panel)
{
    panel_ = panel;
    if (panel)
        connect(panel->cancel_button(), &QPushButton::clicked, this, &DesignedBookRun::_on_designed_cancel_clicked);
}

QWidget* DesignedBookRun::_dialog_parent() const { return access_.dialog_parent ? access_.dialog_parent() : nullptr; }

std::optional<QString> DesignedBookRun::_compile_directory(const QString& title)
{
    const QString settings_file = access_.app_settings_file();
    QString folder;
    try {
        folder = configured_compile_directory(settings_file);
    } catch (const std::exception& e) {
        prompts().critical(_dialog_parent(), title,
                           QStringLiteral("Couldn't read app_settings.json:\n%1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
    return folder.isEmpty() ? default_compile_directory(settings_file) : folder;
}

bool DesignedBookRun::_make_compile_directory(const QString& folder, const QString& title)
{
    const QString problem = compile_directory_problem(folder);
    if (problem.isEmpty())
        return true;
    prompts().critical(_dialog_parent(), title,
                       QStringLiteral("The compile directory cannot be used:\n%1\n\n%2\n\nChoose another folder in "
                                      "the Settings tab, under Publisher Defaults: “Temporary directory needed for "
                                      "publishing”.")
                           .arg(QDir::toNativeSeparators(folder), problem));
    return false;
}

std::optional<QString> DesignedBookRun::_saved_project(const QString& title, const QString& reader)
{
    const std::optional<QString>& path = access_.project().file_path;
    // The path must also lead to a file on disk: a project whose file was moved or deleted since
    // it was saved is treated like one not saved yet.
    if (path && !path->isEmpty() && QFileInfo(*path).isFile())
        return *path;
    prompts().warning(_dialog_parent(), title,
                      QStringLiteral("Please save your project first (File → Save, or Ctrl+S).\n\n%1").arg(reader));
    return std::nullopt;
}

bool DesignedBookRun::_can_start() const
{
    // These two callbacks are called without a test further on, and an empty `std::function`
    // throws when called. The other members of `access_` may be missing; each is tested where it
    // is used.
    if (!access_.project || !access_.app_settings_file) {
        qCWarning(lcDesignedRun, "Designed Book run asked for without the application's access");
        return false;
    }
    return !running_;
}

void DesignedBookRun::publish_designed_book()
{
    if (!_can_start())
        return;
    const std::optional<QString> compile_dir = _compile_directory(PUBLISH_TITLE);
    if (!compile_dir)
        return;
    const std::optional<QString> project_path = _saved_project(
        PUBLISH_TITLE, QStringLiteral("The publisher reads the saved .tvl file, not the version currently in memory."));
    // The order matters: `||` stops at a missing project, so an unsaved project does not leave a
    // newly made compile folder behind.
    if (!project_path || !_make_compile_directory(*compile_dir, PUBLISH_TITLE))
        return;
    const auto answer = prompts().question(
        _dialog_parent(), QStringLiteral("Save before publishing?"),
        QStringLiteral("The publisher uses your SAVED .tvl file, not the version in memory. Make sure you've saved any "
                       "recent changes.\n\nContinue?"),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    _start({.project_path = *project_path, .compile_dir = *compile_dir}, QStringLiteral("Starting…"));
}

void DesignedBookRun::render_active_section()
{
    if (!_can_start())
        return;
    const std::optional<QString> compile_dir = _compile_directory(SECTION_TITLE);
    if (!compile_dir)
        return;
    const std::optional<QString> project_path = _saved_project(
        SECTION_TITLE, QStringLiteral("The renderer reads the saved .tvl file, not the version currently in memory."));
    if (!project_path || !_make_compile_directory(*compile_dir, SECTION_TITLE))
        return;
    // Without these callbacks the selection is a default `StoryObject` and the scene is null, and
    // the choice of book and chapter goes on with those.
    const StoryObject selection = access_.outliner_selection ? access_.outliner_selection() : StoryObject();
    const std::shared_ptr<Scene> current_scene = access_.current_scene ? access_.current_scene() : nullptr;
    const std::shared_ptr<Book> book = _active_book(access_.project(), selection, current_scene);
    if (!book) {
        prompts().warning(_dialog_parent(), SECTION_TITLE,
                          QStringLiteral("No book is available to render. Add at least one book with a chapter to "
                                         "your project, then try again."));
        return;
    }
    RunContext context{.project_path = *project_path, .compile_dir = *compile_dir, .section = true};
    // The selected book itself means a preview of its one-off pages, and `single_chapter_id` stays
    // empty. Any other selection is narrowed down to one chapter.
    if (std::holds_alternative<std::shared_ptr<Book>>(selection)) {
        context.one_off = true;
        context.display_name = book->name.isEmpty() ? QStringLiteral("Book") : book->name;
    } else {
        const std::shared_ptr<Chapter> chapter = section_chapter(*book, selection, current_scene);
        if (!chapter) {
            prompts().warning(
                _dialog_parent(), SECTION_TITLE,
                QStringLiteral("No chapter is selected in the outliner. Click any chapter (or any scene inside a "
                               "chapter) — or the book itself, to preview its title / contents / frame pages — then "
                               "try again."));
            return;
        }
        // An empty id is also what whole-book and one-off runs put in the request, so a chapter
        // without one could not be told from no chapter at all.
        if (chapter->id.isEmpty()) {
            prompts().warning(
                _dialog_parent(), SECTION_TITLE,
                QStringLiteral("The selected chapter has no stable identifier. This shouldn't happen on a "
                               "properly-saved project — try saving the project (File → Save) and clicking the "
                               "button again."));
            return;
        }
        context.single_chapter_id = chapter->id;
        context.display_name = chapter->name.isEmpty() ? QStringLiteral("Active section") : chapter->name;
    }
    // Built before `context` is moved into `_start`, after which its `display_name` can no longer
    // be relied on.
    const QString rendering = QStringLiteral("Rendering %1…").arg(quoted(context.display_name));
    emit section_started(context.display_name);
    _start(std::move(context), rendering);
}

void DesignedBookRun::_start(RunContext context, const QString& starting_status)
{
    // Steps 2b and 5 read the project's design from the live designer.
    if (access_.ensure_designer)
        guarded(lcDesignedRun(), "Making sure of the designer failed:", [this] { access_.ensure_designer(); });
    // The settings are read once, here. The worker's request and the page colour in `_assemble`
    // both use this copy, so changes made in the form during the run do not mix into the book.
    context.user_settings = panel_ ? panel_->settings_record() : ordered_json::object();
    _set_bar(0, PUBLISH_RUNNING_COLOUR);
    _set_status(starting_status);
    // Set before the signal, so that a listener asking `is_running()` already gets the new answer.
    running_ = true;
    emit running_changed(true);
    if (panel_) {
        panel_->cancel_button()->setText(tr("Cancel"));
        panel_->cancel_button()->setEnabled(true);
        panel_->cancel_button()->show();
        panel_->bring_progress_into_view();
    }
    // The last run can leave these set: `book_written_` stays true after a finished book, and
    // `cancelled_` after a cancelled run that ended in an error. A stale `cancelled_` would stop
    // this run from assembling and make the Cancel button do nothing.
    cancelled_ = false;
    cancel_cause_ = CancelCause::None;
    book_written_ = false;
    // Taken now because a book already being written survives the closing of its project: when the
    // Save dialog opens, `access_.project()` may be another project with another name.
    context.save_name = _default_save_filename(access_.project(), QStringLiteral("book.pdf"));
    context_ = std::move(context);

    // `one_off` counts only within a section run. A chapter picked in the outliner has `section`
    // true and `one_off` false and gives `Section`; the book picked there has both true and gives
    // `OneOff`; a full publish has both false and gives `WholeBook`.
    const RunKind kind = !context_.section ? RunKind::WholeBook : context_.one_off ? RunKind::OneOff : RunKind::Section;
    PublishRunRequest request{.project_path = context_.project_path,
                              .compile_dir = context_.compile_dir,
                              .user_settings = context_.user_settings,
                              .kind = kind,
                              .single_chapter_id = context_.single_chapter_id,
                              .workers = workers_};
    // Looks the designer up when the detection is asked for, not when the run starts; without a
    // designer the detection gets a null scene.
    const BlankDetection blanks = [this](BlankFrameDetection& detection) {
        DrawMainWindow* designer = access_.designer ? access_.designer() : nullptr;
        detection.detect(designer ? designer->scene : nullptr);
    };
    // The previous worker was kept past its end because `_assemble` and `_clean_compile_dir` read
    // its `run_files()`. Replacing it is the point where it can go.
    if (worker_)
        worker_->deleteLater();
    worker_ = new PublishWorker(std::move(request), blanks, this);
    connect(worker_, &PublishWorker::progress, this, [this](int value) { _set_bar(value); });
    connect(worker_, &PublishWorker::status, this, &DesignedBookRun::_set_status);
    // A run handed over for assembly goes on; one that ends otherwise answers an open question.
    auto handed_over = std::make_shared<bool>(false);
    // The flag is set at once, outside the step that may be put off, so the `finished` handler
    // knows of the hand-over even while the cancel question is open. It is shared because both
    // lambdas outlive this function.
    connect(worker_, &PublishWorker::ready_for_assembly, this, [this, handed_over](const QString& compile_dir) {
        *handed_over = true;
        _after_question([this, compile_dir] { _on_designed_ready_for_assembly(compile_dir); });
    });
    connect(worker_, &PublishWorker::finished_err, this, [this](const QString& message, const QString& detail) {
        _after_question([this, message, detail] { _on_designed_publish_err(message, detail); });
    });
    // Without a hand-over nothing is left to cancel, so the open question is closed as if answered
    // No. After a hand-over it stays open, and the assembly waits in `after_question_` for the
    // answer.
    connect(worker_, &QThread::finished, this, [this, handed_over] {
        if (cancel_question_ && !*handed_over)
            cancel_question_->done(QMessageBox::No);
        _after_question([this] { _on_designed_publish_finished(); });
    });
    // Started last, when the connections are in place, so that no early signal is lost.
    worker_->start();
}

void DesignedBookRun::_after_question(std::function<void()> step)
{
    // The question runs its own event loop, so signals of the worker still arrive while it is
    // open. They are queued in order, and `_on_designed_cancel_clicked` runs them after the
    // answer.
    if (cancel_question_)
        after_question_.append(std::move(step));
    else
        step();
}

// Returning for a cancelled run leaves `running_` set on purpose of order: the worker's `finished`
// signal comes after this and lets `_on_designed_publish_finished` end the run.
void DesignedBookRun::_on_designed_ready_for_assembly(const QString&)
{
    // A cancel confirmed after the worker's last checkpoint still keeps the book from assembling.
    if (cancelled_)
        return;
    if (context_.section) {
        _on_designed_section_ready(context_.compile_dir);
        return;
    }
    _assemble(QStringLiteral("book.pdf"), QStringLiteral("Assembling final book…"), [this](const QString& book_path) {
        if (book_path.isEmpty() || !QFileInfo(book_path).isFile())
            _on_designed_publish_err(QStringLiteral("Publishing failed — no pages were produced."),
                                     QStringLiteral("publish_book_with_main_window returned no file."));
        else
            _save_book(book_path);
    });
}

void DesignedBookRun::_on_designed_section_ready(const QString&)
{
    _assemble(QStringLiteral("section.pdf"), QStringLiteral("Assembling %1…").arg(quoted(context_.display_name)),
              [this](const QString& section_path) {
                  // A one-off run without a file most likely met a book that has no such pages, so
                  // it gets a message saying what to add; a chapter without a file is reported as
                  // a failed rendering.
                  if (!section_path.isEmpty() && QFileInfo(section_path).isFile())
                      _show_section(section_path);
                  else if (context_.one_off)
                      _on_designed_publish_err(
                          QStringLiteral("This book has no one-off pages to preview.\n\nOne-off pages are the "
                                         "standalone designer pages — Single Instance pages (title, contents, "
                                         "dedication, and so on) and Only Frames pages. Add at least one of those "
                                         "in the designer, then try again."),
                          QStringLiteral("Section render (one-off pages) produced no pages."));
                  else
                      _on_designed_publish_err(QStringLiteral("Rendering failed — no pages were produced."),
                                               QStringLiteral("publish_book_with_main_window returned no file."));
              });
}

void DesignedBookRun::_assemble(const QString& output_name, const QString& status,
                                std::function<void(const QString& book_path)> done)
{
    // Row 0 of 1 puts the bar at the start of the assembly's share; `row_progress` moves it on
    // from there. Cancel is hidden below because its handler acts on a running worker, not on an
    // assembly.
    _set_bar(assembly_progress(0, 1));
    _set_status(status);
    if (panel_)
        panel_->cancel_button()->hide();
    DrawMainWindow* designer = access_.designer ? access_.designer() : nullptr;
    if (!designer || !access_.outliner_model || !access_.outliner_selection_model) {
        _on_designed_publish_err(QStringLiteral("The designer is not available to assemble the book."),
                                 QStringLiteral("The Designer tab could not be built."));
        return;
    }
    AssemblyRequest request{.compile_dir = context_.compile_dir,
                            .project_path = worker_ ? worker_->run_files().staged_project : context_.project_path,
                            .output_name = output_name};
    // White steps in twice: "#FFFFFF" when the settings have no "Page Color", and `Qt::white` when
    // the text is no colour Qt can read. "#F0E0C0" passes through as it is, while "paperish" gives
    // an invalid QColor and so white.
    const QColor page_colour(json_string(context_.user_settings, "Page Color", QStringLiteral("#FFFFFF")));
    request.page_colour = page_colour.isValid() ? page_colour : QColor(Qt::white);
    assembly_ = std::make_unique<BookAssembly>(
        AssemblyTargets{*designer, *access_.outliner_model, *access_.outliner_selection_model}, request);
    // From here on `end_for_closed_project` lets the run finish instead of cancelling it.
    connect(assembly_.get(), &BookAssembly::finishing, this, [this] { book_written_ = true; });
    connect(assembly_.get(), &BookAssembly::row_progress, this,
            [this](int row, int rows, const QString&) { _set_bar(assembly_progress(row, rows)); });
    connect(assembly_.get(), &BookAssembly::status, this, &DesignedBookRun::_set_status);
    connect(assembly_.get(), &BookAssembly::failed, this, [this](const QString& message, const QString& detail) {
        // The assembly is still emitting this signal, so deleting it here would pull it from under
        // its own call. `release()` empties `assembly_` at once, and `deleteLater` frees the
        // object back in the event loop.
        assembly_.release()->deleteLater();
        _on_designed_publish_err(message, detail);
    });
    connect(assembly_.get(), &BookAssembly::finished, this, [this, done = std::move(done)](const QString& path) {
        // Released before `done` runs, since `done` may open a dialog and process events for a
        // long time; meanwhile `assembly_` must not suggest that pages are still being drawn.
        assembly_.release()->deleteLater();
        done(path);
    });
    assembly_->start();
}

void DesignedBookRun::_save_book(const QString& book_path)
{
    const QString proposed = QDir::home().filePath(context_.save_name);
    const QString chosen =
        prompts().save_file_name(_dialog_parent(), QStringLiteral("Save Designed Book PDF"), proposed, PDF_FILTER);
    // An empty name means the dialog was dismissed. The assembled book is then given up together
    // with the run's other files.
    if (chosen.isEmpty()) {
        _clean_compile_dir();
        _set_bar(0);
        _set_status(QStringLiteral("Publishing cancelled — no file saved."));
        _end_run();
        return;
    }
    // Typing "Novel" gives the target "Novel.pdf", which the dialog has not checked, so an
    // existing file is asked about below. Typing "Novel.pdf" leaves the name unchanged and skips
    // that second question.
    const QString target = with_pdf_extension(chosen);
    // The dialog asked about replacing the name typed, not the one completed with ".pdf".
    if (target != chosen && QFileInfo::exists(target)
        && prompts().question(_dialog_parent(), QStringLiteral("Save Designed Book PDF"),
                              QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes) {
        _clean_compile_dir();
        _set_bar(0);
        _set_status(QStringLiteral("Publishing cancelled — no file saved."));
        _end_run();
        return;
    }
    try {
        copy_book(book_path, target);
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        // The compile directory is deliberately not cleaned on this path: the assembled book there
        // is the one copy the writer has, and the message names its place.
        _set_bar(100, PUBLISH_FAILURE_COLOUR);
        _set_status(QStringLiteral("⚠ Saved to %1, but copy to %2 failed: %3").arg(book_path, target, error));
        _end_run();
        prompts().warning(_dialog_parent(), QStringLiteral("Publish Designed Book — Partial success"),
                          QStringLiteral("The book was published to:\n%1\n\nBut copying it to:\n%2\n\nfailed with:\n%3"
                                         "\n\nThe compile directory was NOT cleaned up — the book is still available "
                                         "at the path above.")
                              .arg(book_path, target, error));
        return;
    }
    _set_bar(100);
    _set_status(QStringLiteral("✓ Saved to %1").arg(target));
    // Cleaned after the copy has succeeded, because `book_path` lies in the directory being
    // cleaned.
    _clean_compile_dir();
    _on_designed_publish_ok(target);
}

void DesignedBookRun::_show_section(const QString& section_path)
{
    QFile file(section_path);
    if (!file.open(QIODevice::ReadOnly)) {
        _on_designed_publish_err(QStringLiteral("Couldn't read the rendered PDF:\n%1").arg(file.errorString()),
                                 section_path);
        return;
    }
    // The preview receives the bytes, not a path, because the file goes with the clean-up at the
    // end. Closing it first matters on Windows, where an open file cannot be removed.
    const QByteArray pdf = file.readAll();
    file.close();
    // The count is a nicety: if it throws, `guarded` logs the failure and the section is shown as
    // 1 page. It reads the file from disk, so it has to come before the clean-up.
    int pages = 1;
    guarded(lcDesignedRun(), "Counting the section's pages failed:", [&] { pages = count_pdf_pages(section_path); });
    emit section_rendered(pdf, pages);
    _set_bar(100, PUBLISH_SUCCESS_COLOUR);
    _set_status(QStringLiteral("✓ Rendered %1 — %2 page%3")
                    .arg(quoted(context_.display_name))
                    .arg(pages)
                    .arg(pages == 1 ? QString() : QStringLiteral("s")));
    _end_run();
    _clean_compile_dir();
}

void DesignedBookRun::_on_designed_publish_ok(const QString& path)
{
    _set_bar(100, PUBLISH_SUCCESS_COLOUR);
    _set_status(QStringLiteral("✓ Published to: %1").arg(path));
    _end_run();
    prompts().information(_dialog_parent(), PUBLISH_TITLE, QStringLiteral("Published successfully to:\n%1").arg(path));
}

void DesignedBookRun::_on_designed_publish_err(const QString& message, const QString& detail)
{
    // Keeps the bar where the run stopped and changes its colour, so the writer sees how far it
    // came. The compile directory is left as it is.
    _set_bar(panel_ ? panel_->progress_bar()->value() : 0, PUBLISH_FAILURE_COLOUR);
    _set_status(QStringLiteral("❌ %1").arg(message));
    // Comes before the dialog, which blocks until it is closed, so the run already counts as over
    // while the message stands. `context_` is untouched by it and still tells a section run from a
    // publish.
    _end_run();
    if (context_.section)
        emit section_not_rendered(
            QStringLiteral("Rendering %1 failed:\n%2").arg(quoted(context_.display_name), message));
    prompts().critical_with_details(_dialog_parent(), QStringLiteral("Publish Designed Book — Error"),
                                    QStringLiteral("Publishing failed:\n%1").arg(message), detail);
}

void DesignedBookRun::_on_designed_cancel_clicked()
{
    // A click counts while the worker runs, no question is open and no cancel has been accepted
    // yet.
    if (!worker_ || !worker_->isRunning() || cancel_question_ || cancelled_)
        return;
    // Events go on during the question, so the worker may be deleted before the answer comes; the
    // guarded pointer then turns null and the steps below skip it.
    const QPointer<PublishWorker> worker = worker_;
    worker->hold();
    const std::unique_ptr<QMessageBox> question = plain_message_box(
        QMessageBox::Question, QStringLiteral("Cancel publish?"),
        QStringLiteral("Cancel the current Designed Book publish? Any partial PDFs in the compile directory will be "
                       "left behind for inspection.\n\nThe worker will stop at the next safe checkpoint (this may "
                       "take a few seconds)."),
        QMessageBox::Yes | QMessageBox::No, _dialog_parent());
    question->setDefaultButton(QMessageBox::No);
    // From this line until it is cleared, `_after_question` queues the worker's closing steps. It
    // must be null again before those steps run, or a step that calls `_after_question` would be
    // queued once more.
    cancel_question_ = question.get();
    prompts().exec_dialog(*question);
    cancel_question_ = nullptr;
    // A run that ended while the question was open closed it unanswered: nothing is left to cancel.
    if (worker && question->clickedButton() == question->button(QMessageBox::Yes)) {
        // Cancelled before `release()` below, so the held worker finds the cancel when it wakes
        // instead of going on past its checkpoint.
        worker->cancel();
        cancelled_ = true;
        cancel_cause_ = CancelCause::Writer;
        if (panel_) {
            panel_->cancel_button()->setEnabled(false);
            panel_->cancel_button()->setText(tr("Cancelling…"));
        }
        _set_status(QStringLiteral("Cancelling at next safe checkpoint…"));
    }
    // Needed after either answer: a worker left on hold would not get past its checkpoint.
    if (worker)
        worker->release();
    // What the run did while the writer was asked, in its order.
    for (const std::function<void()>& step : std::exchange(after_question_, {}))
        step();
}

void DesignedBookRun::_on_designed_publish_finished()
{
    // A cancelled run ends here; a run in its assembly, or ended by an error, ends elsewhere.
    if (cancelled_ && running_ && !assembly_)
        _end_cancelled_run();
}

void DesignedBookRun::_end_cancelled_run()
{
    _set_bar(panel_ ? panel_->progress_bar()->value() : 0, PUBLISH_FAILURE_COLOUR);
    // Read before `cancel_cause_` is reset below, since the closing dialog depends on it. A cancel
    // by the writer gets no dialog, just the status line.
    const bool closed = cancel_cause_ == CancelCause::ProjectClosed;
    const QString what = context_.section ? QStringLiteral("Rendering %1").arg(quoted(context_.display_name))
                                          : QStringLiteral("The Designed Book publish");
    _set_status(closed ? QStringLiteral("Publish cancelled — its project was closed.")
                       : QStringLiteral("Publish cancelled."));
    _end_run();
    cancelled_ = false;
    cancel_cause_ = CancelCause::None;
    if (context_.section)
        emit section_not_rendered(QStringLiteral("%1 was cancelled.").arg(what));
    if (closed)
        prompts().information(
            _dialog_parent(), context_.section ? SECTION_TITLE : PUBLISH_TITLE,
            QStringLiteral("%1 was cancelled: the project it was made from was closed before it was finished. "
                           "Nothing was saved.")
                .arg(what));
}

void DesignedBookRun::end_for_closed_project()
{
    // A run the writer has already cancelled keeps its own cause, so no message about a closed
    // project follows.
    if (!running_ || cancelled_)
        return;
    // Drawn whole, the book is only being written: the run finishes, and its Save dialog tells.
    if (assembly_ && book_written_)
        return;
    cancelled_ = true;
    cancel_cause_ = CancelCause::ProjectClosed;
    if (panel_)
        panel_->cancel_button()->setEnabled(false);
    if (assembly_) {
        // Gives the designer back now, before the next project's design comes into it.
        assembly_->cancel();
        // Besides freeing the designer, the null pointer is what `_on_designed_publish_finished`
        // looks for before it ends a cancelled run.
        assembly_.reset();
    }
    if (worker_ && worker_->isRunning()) {
        // It reads only its own files; it stops at its next checkpoint and never assembles.
        worker_->cancel();
        _set_status(QStringLiteral("Cancelling at next safe checkpoint…"));
        return;
    }
    // Told once the New or Open asked for is done.
    QTimer::singleShot(0, this, [this] {
        // Asked again because the worker's `finished` signal may have ended the run before this
        // timer fires; the message would otherwise come twice.
        if (cancelled_ && running_)
            _end_cancelled_run();
    });
}

void DesignedBookRun::stop()
{
    // `wait()` blocks the GUI thread until the worker has ended. `cancelled_` is set first so that
    // a hand-over already in the event queue is dropped when it is delivered.
    if (worker_ && worker_->isRunning()) {
        cancelled_ = true;
        worker_->cancel();
        worker_->wait();
    }
    if (assembly_) {
        assembly_->cancel();
        assembly_.reset();
    }
}

void DesignedBookRun::_clean_compile_dir()
{
    // The `::` is required: without it the name finds this member function, which takes no
    // argument. A run that made no worker has no files to clean.
    if (worker_)
        ::_clean_compile_dir(worker_->run_files());
}

void DesignedBookRun::_end_run()
{
    // Puts the button back to its resting text and state, as a cancel leaves it disabled and
    // reading "Cancelling…".
    if (panel_) {
        panel_->cancel_button()->setText(tr("Cancel"));
        panel_->cancel_button()->setEnabled(true);
        panel_->cancel_button()->hide();
    }
    running_ = false;
    emit running_changed(false);
}

// The colour sticks between calls. `_start` sets the running colour, a later `_set_bar(40)` passes
// none and keeps it, and an error changes it to the failure colour until the next run starts.
void DesignedBookRun::_set_bar(int value, const QString& chunk_colour)
{
    // The bar knows three colours; any other request keeps the last one.
    if (chunk_colour == PUBLISH_RUNNING_COLOUR || chunk_colour == PUBLISH_SUCCESS_COLOUR
        || chunk_colour == PUBLISH_FAILURE_COLOUR)
        chunk_colour_ = chunk_colour;
    if (panel_)
        show_progress_value(*panel_->progress_bar(), value,
                            chunk_colour_.isEmpty() ? PUBLISH_RUNNING_COLOUR : chunk_colour_);
}

void DesignedBookRun::_set_status(const QString& text)
{
    if (panel_)
        panel_->status_label()->setText(text);
}

#include "moc_designed_book_run.cpp"
