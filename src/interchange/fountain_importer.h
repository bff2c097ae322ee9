// The Fountain import window: the writer chooses a .fountain or .txt screenplay, sees the title
// and author its title page names and its length in pages, sets where each act starts and how
// many scenes make a sequence, and imports it as a new book of acts, sequences and scenes. The
// file is read once, on the thread pool, and the import builds the book from what was read.
#pragma once

#include "interchange/fountain_file.h"
#include "interchange/importer_window.h"
#include "interchange/spine_book.h"

#include <optional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;

class FountainImporter : public ImporterWindow {
    Q_OBJECT
public:
    // Not modal; deletes itself when closed. The creator sets the parent and the host.
    explicit FountainImporter(QWidget* parent = nullptr);

    void import_script() override;

    // The act start pages the grid shows.
    QList<int> act_start_pages() const;
    QSpinBox* acts_box() const { return acts_box_; }
    QSpinBox* act_start_box(int act) const { return act_start_boxes_.value(act); }

protected:
    void load(const QString& path) override;

private:
    QWidget* build_settings();
    QWidget* build_title_group();
    QWidget* build_acts_group();
    // Takes the file read from `path` into the window: its title and the act start estimate.
    void show_read(FountainFile file, const QString& path);
    // Rebuilds the start-page grid from the current estimate, discarding edited pages.
    void lay_out_act_starts();
    // The title page's title, else the file's name.
    QString proposed_title(const QString& path) const;
    void finish_import(const SpineBook& built);

    std::optional<FountainFile> read_;  // the chosen file, once read
    QLineEdit* title_edit_ = nullptr;
    QCheckBox* terminology_check_ = nullptr;
    QCheckBox* writer_mode_check_ = nullptr;
    QSpinBox* acts_box_ = nullptr;
    QSpinBox* scenes_per_sequence_box_ = nullptr;
    QGridLayout* act_starts_grid_ = nullptr;
    QList<QSpinBox*> act_start_boxes_;
};
