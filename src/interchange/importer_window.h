// The frame the import windows share: a file card with Browse, the settings the window adds
// between, an import log whose lines show as they come, and Cancel and Import. The chosen file is
// read, and the book built, by jobs on the thread pool, one at a time, so the window answers
// meanwhile. A finished book is handed to whoever listens to book_imported, and the window closes.
#pragma once

#include "model/story_tree.h"

#include <QDialog>

#include <functional>
#include <memory>

class ImportJob;
class ImporterHost;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ImporterWindow : public QDialog {
    Q_OBJECT
public:
    ~ImporterWindow() override;

    // Without a host the terminology and writer mode are left as they are.
    void set_host(ImporterHost* host) { host_ = host; }

    // What Browse does once a file is chosen: shows its name and starts reading it.
    void choose_file(const QString& path);
    // What Import does. A file still being read is imported once it has been read.
    virtual void import_script() = 0;

    // Whether a file is being read or a book built.
    bool is_working() const { return job_ != nullptr; }
    // Whether Import was pressed and the book has not come yet.
    bool is_importing() const { return import_waits_ || building_; }

    QString log_text() const;
    // The undo step of the book this window imports: "Import Fountain Script".
    QString undo_text() const { return texts_.undo_text; }

    // Every way of closing comes here or to closeEvent: work still running is let go.
    void done(int result) override;

signals:
    // Once, for a successful import, just before the window closes.
    void book_imported(const std::shared_ptr<Book>& book);

protected:
    struct Texts {
        QString title;
        QString file_hint;
        QString open_caption;
        QString open_filters;
        int log_most_height = 0;
        QString undo_text;
    };

    // When a read that failed shows in the error box: at once, or only when Import waits for it.
    enum class ReadFailure { Shown, ShownOnImport };

    ImporterWindow(const Texts& texts, QSize size, QSize least_size, QWidget* parent);
    // Lays out the frame around `settings`; called once by the window's constructor.
    void build(QWidget* settings);
    void closeEvent(QCloseEvent* event) override;

    // What choose_file does once the name shows: starts reading the file with read().
    virtual void load(const QString& path) = 0;
    // Reads the chosen file with `job`, letting go of any work before it: `took` takes what the job
    // made into the window, and an import waiting for it goes on. A failure shows in the error box,
    // as `failure` says.
    void read(std::shared_ptr<ImportJob> job, std::function<void(ImportJob&)> took,
              ReadFailure failure = ReadFailure::Shown);
    // True when the chosen file is still being read: the import then waits for it, and Import
    // runs again once the file has been read.
    bool wait_for_read();
    // Builds the book with `job`, the buttons disabled meanwhile: `built` takes what the job made; a
    // failure shows in the error box.
    void build_book(std::shared_ptr<ImportJob> job, std::function<void(ImportJob&)> built);
    // Whether what has been read can be imported; Import is enabled when it can and no import runs.
    virtual bool can_import() const { return true; }
    void update_buttons();

    void append_log(const QString& line);
    // The critical box titled "Error": the message, and the error on the next line when there is one.
    void show_error(const QString& message, const QString& error = {});
    // Each logs what it did; without a host, only what `log_missing_host` asks for.
    void apply_terminology();
    void apply_writer_mode(const QString& mode);
    void finish(const std::shared_ptr<Book>& book);

    ImporterHost* host() const { return host_; }
    QString path() const { return path_; }
    bool log_missing_host = false;  // says in the log that the host was missing

private:
    QWidget* build_file_card();
    QWidget* build_log_group();
    QWidget* build_footer();
    void browse();
    // Runs `job` as the window's one piece of work, letting go of any before it: its log lines
    // show in the log, and `finished` or `failed` hears how it ended. Work the window has let go
    // of (another file chosen, the window closed) is heard no more.
    void run(std::shared_ptr<ImportJob> job, std::function<void(ImportJob&)> finished,
             std::function<void(const QString& message, const QString& error)> failed);
    void let_go_of_work();

    Texts texts_;
    ImporterHost* host_ = nullptr;
    QString path_;
    std::shared_ptr<ImportJob> job_;
    bool building_ = false;      // the job builds the book; otherwise it reads the chosen file
    bool import_waits_ = false;  // for the chosen file to be read
    QLabel* file_name_label_ = nullptr;
    QPushButton* browse_button_ = nullptr;
    QPlainTextEdit* log_box_ = nullptr;
    QPushButton* import_button_ = nullptr;
};

// The title a file's name suggests: its stem, underscores read as blanks.
QString title_from_file_stem(const QString& path);

// Lighter margins than the style's, so every choice fits the window.
void compact_importer_layout(QLayout* layout);
