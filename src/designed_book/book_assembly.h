// The last step of a designed book: every row of the page plan becomes one page of the book. The
// row's designer page is drawn by the live designer, and over it go the row's page of typeset
// text, the designer frames that text carries and the page's dynamic texts. The designer is driven
// on the GUI thread, a row per turn of the event loop, so the window stays responsive.
#pragma once

#include "designed_book/book_plan.h"
#include "designed_book/frame_markers.h"

#include <QColor>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DrawMainWindow;
class OutlinerModel;
class Project;
class QItemSelectionModel;
class QWidget;

struct AssemblyRequest {
    QString compile_dir;
    QString project_path;  // the staged project (read_tvl_dict); empty: the outliner's project file
    QString output_name = QStringLiteral("book.pdf");  // or "section.pdf"
    QString plan_file = BOOK_PLAN_FILE_NAME;
    QString frames_file = FRAMES_FILE_NAME;
    QColor page_colour = Qt::white;
    bool keep_temporary_files = false;
};

// The live designer and outliner the pages are drawn with (GUI thread only).
struct AssemblyTargets {
    DrawMainWindow& designer;
    OutlinerModel& outliner_model;
    QItemSelectionModel& outliner_selection;
};

class BookAssembly : public QObject {
    Q_OBJECT
public:
    BookAssembly(AssemblyTargets targets, AssemblyRequest request, QObject* parent = nullptr);
    // An assembly still running gives the designer back and waits for its file work.
    ~BookAssembly() override;

    // Assembles the plan a row per event-loop turn (the GUI thread is never held long).
    void start();
    // Stops before the next row; `finished` follows with an empty path.
    void cancel();
    bool running() const { return running_; }
    // How many times the designer switched content and layout so far.
    int designer_switches() const;

signals:
    void row_progress(int row_number, int row_count, const QString& content_name);  // row from 1
    void status(const QString& text);  // "Compiling page {n}/{total}: {content}"
    // Every row is done; the book is being written (Cancel no longer applies).
    void finishing();
    // compile_dir/output_name; empty: no page produced or cancelled.
    void finished(const QString& book_path);
    void failed(const QString& message, const QString& detail);  // missing inputs and the like

private:
    struct Inputs;
    struct Run;

    void _on_inputs_loaded();
    void _next_row();
    void _assemble_row(int index);
    void _end_rows();
    void _on_book_written();
    void _fail(const QString& message, const QString& detail = {});
    void _give_back_designer();
    void _remove_temporary_folder();

    AssemblyTargets targets_;
    AssemblyRequest request_;
    bool running_ = false;
    bool cancelled_ = false;
    std::shared_ptr<Inputs> inputs_;
    std::unique_ptr<Run> run_;
    // What is done beside the window: the inputs read, then the book written and the rows' files
    // let go of.
    struct BackgroundResult {
        QString error;      // empty on success
        QString book_path;  // the book written, once it is
    };
    QFutureWatcher<BackgroundResult> background_;
};

// Proposed Save-dialog name: the project's first book's name without the characters file names
// cannot hold, with ".pdf"; else `fallback` with ".pdf"; else "book.pdf".
QString _default_save_filename(const Project& project, const QString& fallback);
// The same rule for a name.
QString _cleaned_pdf_filename(const QString& name, const QString& fallback);

// Where the finished book goes when `ask_save_location` lets the user choose; otherwise the
// compile directory.
struct PublishOptions {
    bool ask_save_location = false;
    QWidget* dialog_parent = nullptr;
    // Called per row and with status texts instead of the progress dialog.
    std::function<void(int row_number, int row_count, const QString& content_name)> progress;
    std::function<void(const QString& text)> status;
};

// Runs a whole assembly and returns when it is done: the final path of the book, or none when no
// page was produced or it was cancelled. Throws std::runtime_error with the message and its
// detail when it failed. Without callbacks, and on a platform that shows windows, a progress
// dialog with a Cancel button is shown meanwhile.
std::optional<QString> publish_book_with_main_window(AssemblyTargets targets, const AssemblyRequest& request,
                                                     const PublishOptions& options = {});

// The same for a project file alone: its designer and outliner are built for the run and never
// shown (the application object too, when there is none). Throws on a missing project file or a
// project without a design.
std::optional<QString> publish_book(const AssemblyRequest& request, bool ask_save_location);

// The command line: `designed_book [folder]`, by default "publish_directory", which holds the
// plan, the frames, the content PDFs and "sample_content.tvl". Returns 0 when the run ended (with
// or without a book), 1 for a missing folder and 2 when publishing failed.
int run_designed_book_command(const QStringList& arguments);
