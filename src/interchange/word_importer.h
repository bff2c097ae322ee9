// The Word import window: the writer chooses a .docx file, sees the title it proposes, picks smart
// or rule-based detection of acts and chapters and the scene lengths, and imports. The document is
// read once, when it is chosen, and the import detects its structure in what was read; both run
// on the thread pool with their log lines arriving as they go. The finished book is handed to
// whoever listens to book_imported, and the window closes.
#pragma once

#include "interchange/importer_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class WordParagraphs;
struct DividerRule;
struct WordImportOptions;
struct WordImportResult;

class WordImporter : public ImporterWindow {
    Q_OBJECT
public:
    // Not modal; deletes itself when closed. The creator sets the parent and the host.
    explicit WordImporter(QWidget* parent = nullptr);

    void import_script() override;

protected:
    // Reads the document and proposes its title. A document that cannot be read proposes nothing
    // and says nothing until Import, which reads it again and tells why it cannot.
    void load(const QString& path) override;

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

    void show_title_proposal();
    void finish_import(const WordImportResult& result);

    std::shared_ptr<const WordParagraphs> document_;  // the chosen document, once read

    QLineEdit* title_edit_ = nullptr;
    QLabel* detected_label_ = nullptr;
    QCheckBox* writer_mode_check_ = nullptr;
    QCheckBox* smart_check_ = nullptr;
    DividerControls act_controls_;
    DividerControls chapter_controls_;
    QSpinBox* min_words_ = nullptr;
    QSpinBox* max_words_ = nullptr;
};
