// The first two columns of the Settings page: "General", "Project naming convention" and "Atlas
// Icons"; "Writer Defaults", "Page counting" and "Publisher Defaults". Each control reads its key
// when the column is built and writes it back with write_into; `changed` tells the page it has
// something to save.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class AppSettings;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The index of the entry nearest to `value`, the earlier one on a tie; -1 without entries.
int nearest_entry_index(const QList<double>& entries, double value);

// Emits `changed` of `column` whenever one of its combo boxes, number fields or buttons changes.
void report_every_control_change(QWidget& column, const std::function<void()>& changed);

class GeneralSettingsColumn : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsColumn(const AppSettings& settings, QWidget* parent = nullptr);

    void write_into(ordered_json& values) const;

    QComboBox* default_tab_combo = nullptr;
    QRadioButton* sans_radio = nullptr;
    QRadioButton* serif_radio = nullptr;
    QSpinBox* ui_font_size_spin = nullptr;
    // "Toolbar", "Outliner", "Tabs", "Stats", "Sidebar", "Welcome screen".
    std::array<QCheckBox*, 6> startup_checks{};
    QComboBox* image_width_combo = nullptr;
    // Project type, major division, sub division, writing unit.
    std::array<QComboBox*, 4> label_combos{};
    std::array<QRadioButton*, 3> atlas_icon_radios{};  // Small, Medium, Large

signals:
    void changed();

private:
    QWidget* _build_general_group(const AppSettings& settings);
    QWidget* _build_naming_group(const AppSettings& settings);
    QWidget* _build_atlas_group(const AppSettings& settings);
};

class WriterSettingsColumn : public QWidget {
    Q_OBJECT
public:
    // A chosen compile folder goes into `settings` at once; everything else waits for write_into.
    explicit WriterSettingsColumn(AppSettings& settings, QWidget* parent = nullptr);

    void write_into(ordered_json& values) const;

    QComboBox* writer_mode_combo = nullptr;
    QComboBox* text_colour_combo = nullptr;
    QComboBox* book_font_combo = nullptr;
    QComboBox* script_font_combo = nullptr;
    QComboBox* font_size_combo = nullptr;
    QSpinBox* zoom_spin = nullptr;
    QCheckBox* fixed_width_check = nullptr;
    QComboBox* scroll_mode_combo = nullptr;
    QCheckBox* scroll_on_enter_check = nullptr;
    QComboBox* focus_combo = nullptr;
    QSpinBox* trigger_spin = nullptr;
    QSpinBox* indent_spin = nullptr;
    QCheckBox* auto_tab_check = nullptr;
    QCheckBox* spell_check = nullptr;
    QCheckBox* all_tools_check = nullptr;
    QSpinBox* words_per_page_spin = nullptr;
    QSpinBox* lines_per_page_spin = nullptr;
    QLabel* compile_folder_label = nullptr;
    QPushButton* compile_choose_button = nullptr;
    QSpinBox* preview_pages_spin = nullptr;
    QSpinBox* preview_budget_spin = nullptr;

signals:
    void changed();

private:
    QWidget* _build_writer_group();
    QWidget* _build_page_counting_group();
    QWidget* _build_publisher_group();
    void _choose_compile_folder();

    AppSettings& settings_;
};
