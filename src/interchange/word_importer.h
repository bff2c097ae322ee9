// The Word import window: the writer chooses a .docx file, sees the title it proposes, picks smart
// or rule-based detection of acts and chapters and the scene lengths, and imports. The reading
// and the detection run on the thread pool with their log lines arriving as they go; the finished
// book is handed to whoever listens to book_imported, and the window closes.
#pragma once

#include "interchange/importer_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class WordImportJob;
struct DividerRule;
struct WordImportOptions;

class WordImporter : public ImporterWindow {
    Q_OBJECT
public:
    // Not modal; deletes itself when closed. The creator sets the parent and the host.
    explicit WordImporter(QWidget* parent = nullptr);
    ~WordImporter() override;

    // Proposes the file's title; the document is read in full only on import.
    bool load(const QString& path) override;
    void import_script() override;
    bool is_importing() const { return import_job_ != nullptr; }

    // Every way of closing comes here or to closeEvent: work still running is let go.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One column of the manual rules: how dividers are found, and the level or marker.
    struct DividerControls {
        QComboBox* method = nullptr;
        QSpinBox* level = nullptr;
        QLineEdit* marker = nullptr;
    };

    QWidget* build_settings();
    QWidget* build_title_group();
    QWidget* build_detection_group();
    QWidget* build_manual_group();
    QWidget* build_scene_group();
    QWidget* build_divider_box(const QString& title, DividerControls& controls, bool offers_none,
                               const DividerRule& defaults);
    void update_manual_controls();
    static DividerRule rule_of(const DividerControls& controls);
    WordImportOptions options() const;

    void show_title_proposal(const QString& title, int score);
    // Signals of an import the window has let go (closed meanwhile) are no longer heard.
    bool is_current_import() const;
    void append_log_of_import(const QString& line);
    void import_failed(const QString& message, const QString& error);
    void finish_import(const std::shared_ptr<Book>& book, int words_left_out);
    void set_busy(bool busy);
    void stop_jobs();

    // Signals of jobs the window has let go, already on their way, are recognised by the sender.
    std::shared_ptr<WordImportJob> title_job_;
    std::shared_ptr<WordImportJob> import_job_;

    QLineEdit* title_edit_ = nullptr;
    QLabel* detected_label_ = nullptr;
    QCheckBox* writer_mode_check_ = nullptr;
    QCheckBox* smart_check_ = nullptr;
    DividerControls act_controls_;
    DividerControls chapter_controls_;
    QSpinBox* min_words_ = nullptr;
    QSpinBox* max_words_ = nullptr;
};
