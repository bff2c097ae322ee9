// The Fountain import window: the writer chooses a .fountain or .txt screenplay, sees the title
// and author its title page names and its length in pages, sets where each act starts and how
// many scenes make a sequence, and imports it as a new book of acts, sequences and scenes.
#pragma once

#include "interchange/fountain_script.h"
#include "interchange/importer_window.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;

class FountainImporter : public ImporterWindow {
    Q_OBJECT
public:
    // Not modal; deletes itself when closed. The creator sets the parent and the host.
    explicit FountainImporter(QWidget* parent = nullptr);

    bool load(const QString& path) override;
    void import_script() override;

    // The act start pages the grid shows.
    QList<int> act_start_pages() const;
    QSpinBox* acts_box() const { return acts_box_; }
    QSpinBox* act_start_box(int act) const { return act_start_boxes_.value(act); }

private:
    QWidget* build_settings();
    QWidget* build_title_group();
    QWidget* build_acts_group();
    // Rebuilds the start-page grid from the current estimate, discarding edited pages.
    void lay_out_act_starts();
    // The title page's title, else the file's name.
    QString proposed_title(const QString& path) const;

    FountainScript script_;
    FountainTitlePage title_page_;
    QLineEdit* title_edit_ = nullptr;
    QCheckBox* terminology_check_ = nullptr;
    QCheckBox* writer_mode_check_ = nullptr;
    QSpinBox* acts_box_ = nullptr;
    QSpinBox* scenes_per_sequence_box_ = nullptr;
    QGridLayout* act_starts_grid_ = nullptr;
    QList<QSpinBox*> act_start_boxes_;
};
