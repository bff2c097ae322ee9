// The Word import window: the writer chooses a .docx file, sees the title it proposes, picks smart
// or rule-based detection of acts and chapters and the scene lengths, and imports. The reading
// and the detection run on the thread pool with their log lines arriving as they go; the finished
// book is handed to whoever listens to book_imported, and the window closes.
#pragma once

#include "model/story_tree.h"

#include <QDialog>

class ImporterHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class WordImportJob;
struct DividerRule;
struct WordImportOptions;

class WordImporter : public QDialog {
    Q_OBJECT
public:
    // Not modal; deletes itself when closed. The creator sets the parent and the host.
    explicit WordImporter(QWidget* parent = nullptr);
    ~WordImporter() override;

    // Without a host the writer mode is left as it is, and the log says so.
    void set_host(ImporterHost* host) { host_ = host; }

    // What Browse does once a file is chosen: shows its name and proposes its title.
    void choose_file(const QString& path);
    // What Import does.
    void start_import();
    bool is_importing() const { return import_job_ != nullptr; }

    // Every way of closing comes here or to closeEvent: work still running is let go.
    void done(int result) override;

signals:
    // Once, for a successful import, just before the window closes.
    void book_imported(const std::shared_ptr<Book>& book);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One column of the manual rules: how dividers are found, and the level or marker.
    struct DividerControls {
        QComboBox* method = nullptr;
        QSpinBox* level = nullptr;
        QLineEdit* marker = nullptr;
    };

    QWidget* build_file_card();
    QWidget* build_settings();
    QWidget* build_title_group();
    QWidget* build_detection_group();
    QWidget* build_manual_group();
    QWidget* build_scene_group();
    QWidget* build_log_group();
    QWidget* build_footer();
    QWidget* build_divider_box(const QString& title, DividerControls& controls, bool offers_none,
                               const DividerRule& defaults);
    void update_manual_controls();
    static DividerRule rule_of(const DividerControls& controls);
    WordImportOptions options() const;

    void browse();
    void show_title_proposal(const QString& title, int score);
    void append_log(const QString& line);
    // Signals of an import the window has let go (closed meanwhile) are no longer heard.
    bool is_current_import() const;
    void append_log_of_import(const QString& line);
    void import_failed(const QString& message, const QString& error);
    void finish_import(const std::shared_ptr<Book>& book, int words_left_out);
    void apply_writer_mode();
    void set_busy(bool busy);
    void stop_jobs();

    ImporterHost* host_ = nullptr;
    QString path_;
    // Signals of jobs the window has let go, already on their way, are recognised by the sender.
    std::shared_ptr<WordImportJob> title_job_;
    std::shared_ptr<WordImportJob> import_job_;

    QLabel* file_name_label_ = nullptr;
    QPushButton* browse_button_ = nullptr;
    QLineEdit* title_edit_ = nullptr;
    QLabel* detected_label_ = nullptr;
    QCheckBox* writer_mode_check_ = nullptr;
    QCheckBox* smart_check_ = nullptr;
    DividerControls act_controls_;
    DividerControls chapter_controls_;
    QSpinBox* min_words_ = nullptr;
    QSpinBox* max_words_ = nullptr;
    QPlainTextEdit* log_box_ = nullptr;
    QPushButton* import_button_ = nullptr;
};
