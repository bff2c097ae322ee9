// The frame the import windows share: a file card with Browse, the settings the window adds
// between, an import log whose lines show at once, and Cancel and Import. A finished book is
// handed to whoever listens to book_imported, and the window closes.
#pragma once

#include "model/story_tree.h"

#include <QDialog>

class ImporterHost;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ImporterWindow : public QDialog {
    Q_OBJECT
public:
    // Without a host the terminology and writer mode are left as they are.
    void set_host(ImporterHost* host) { host_ = host; }

    // What Browse does once a file is chosen.
    void choose_file(const QString& path);
    // What Browse and choose_file do: read the file into the window (or start reading it); false
    // when it cannot.
    virtual bool load(const QString& path) = 0;
    // What Import does.
    virtual void import_script() = 0;

    QString log_text() const;
    // The undo step of the book this window imports: "Import Fountain Script".
    QString undo_text() const { return texts_.undo_text; }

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

    ImporterWindow(const Texts& texts, QSize size, QSize least_size, QWidget* parent);
    // Lays out the frame around `settings`; called once by the window's constructor.
    void build(QWidget* settings);

    void append_log(const QString& line);
    // The critical box titled "Error": the message, and the error on the next line when there is one.
    void show_error(const QString& message, const QString& error = {});
    // Each logs what it did; without a host, only what `log_missing_host` asks for.
    void apply_terminology();
    void apply_writer_mode(const QString& mode);
    void finish(const std::shared_ptr<Book>& book);

    ImporterHost* host() const { return host_; }
    QString path() const { return path_; }
    QPushButton* import_button() const { return import_button_; }
    QPushButton* browse_button() const { return browse_button_; }
    bool log_missing_host = false;  // says in the log that the host was missing

private:
    QWidget* build_file_card();
    QWidget* build_log_group();
    QWidget* build_footer();
    void browse();

    Texts texts_;
    ImporterHost* host_ = nullptr;
    QString path_;
    QLabel* file_name_label_ = nullptr;
    QPushButton* browse_button_ = nullptr;
    QPlainTextEdit* log_box_ = nullptr;
    QPushButton* import_button_ = nullptr;
};

// The title a file's name suggests: its stem, underscores read as blanks.
QString title_from_file_stem(const QString& path);

// Lighter margins than the style's, so every choice fits the window.
void compact_importer_layout(QLayout* layout);
