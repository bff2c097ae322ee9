// The Final Draft import window: the writer chooses a .fdx file, sees the acts and sequences it
// will become (from the outline strips, or sequences of a chosen number of scenes), picks the
// editor to land in and whether script notes become comments, and imports it as a new book. The
// file is read once, on the thread pool, and the import builds the book from what was read.
#pragma once

#include "interchange/importer_window.h"
#include "interchange/parsed_fdx.h"
#include "interchange/spine_book.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class FinalDraftImporter : public ImporterWindow {
    Q_OBJECT
public:
    // Not modal; deletes itself when closed. The creator sets the parent and the host.
    explicit FinalDraftImporter(QWidget* parent = nullptr);

    void import_script() override;

    QString preview_text() const;
    QString structure_text() const;
    QSpinBox* scenes_per_sequence_box() const { return scenes_per_sequence_box_; }

protected:
    void load(const QString& path) override;
    bool can_import() const override { return parsed_ != nullptr; }

private:
    QWidget* build_settings();
    QWidget* build_project_group();
    QWidget* build_structure_group();
    // Shows what was read of the file at `path`: what it holds, the structure, the title.
    void show_parsed(std::shared_ptr<const ParsedFdx> parsed, const QString& path);
    QString title() const;
    void refresh_preview();
    void finish_import(const SpineBook& built);

    std::shared_ptr<const ParsedFdx> parsed_;  // shared with the job that builds the book
    QLineEdit* title_edit_ = nullptr;
    QComboBox* open_in_combo_ = nullptr;
    QCheckBox* terminology_check_ = nullptr;
    QCheckBox* comments_check_ = nullptr;
    QLabel* structure_label_ = nullptr;
    QWidget* flat_row_ = nullptr;
    QSpinBox* scenes_per_sequence_box_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
};
