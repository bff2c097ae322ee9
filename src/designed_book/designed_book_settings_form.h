// The Designed Book's settings form in the Publisher: page layout, element styles, page colour and
// drop caps. Its values are the user settings of every run ("user_settings.json") and are kept in
// the project's `publisher_settings` as `designed_book`. Every control applies at once.
#pragma once

#include "platform/json.h"

#include <QWidget>

class ColorSwatchButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The progress share of each step of a run, in step order; they add up to 100.
struct StepWeight {
    const char* step;
    int weight;
};
inline constexpr StepWeight STEP_WEIGHTS[]{
    {"user_settings", 2}, {"master_settings", 3}, {"publish_pdfs", 45}, {"book_plan", 5}, {"assemble_book", 45}};

// What an element style set to this follows: the designer's master page, not a style file.
inline const QString DESIGNER_STYLE = QStringLiteral("Designer");

class DesignedBookSettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit DesignedBookSettingsForm(QWidget* parent = nullptr);

    // The 19 settings, keyed as the run reads them.
    ordered_json to_user_settings_dict() const;
    // Puts a saved record into the controls without announcing it. A missing value leaves its
    // control alone, except that a missing page-break setting means on, a missing side "Don't
    // force", a missing predictable pagination off, and a missing or empty element style
    // "Designer" ("default" for the styled box); a choice box takes only a value it offers.
    void apply_settings(const ordered_json& record);

    // The controls that only mean something while their box is ticked.
    void _sync_drop_caps_enabled(bool enabled);
    void _sync_chapter_force_side_enabled(bool breaks_on);

signals:
    // The writer changed a setting: once per change.
    void settings_changed();

private:
    QWidget* _build_page_layout();
    QWidget* _build_content_styles();
    QWidget* _build_page();
    QWidget* _build_drop_caps();

    QComboBox* page_count_ = nullptr;
    QSpinBox* page_count_offset_ = nullptr;
    QCheckBox* chapter_breaks_ = nullptr;
    QCheckBox* auto_tab_ = nullptr;
    QComboBox* chapter_force_side_ = nullptr;
    QCheckBox* predictable_pagination_ = nullptr;
    QList<std::pair<QString, QComboBox*>> element_styles_;  // settings key -> box
    QComboBox* styled_box_style_ = nullptr;
    ColorSwatchButton* page_color_ = nullptr;
    QCheckBox* drop_caps_enabled_ = nullptr;
    QComboBox* drop_caps_design_ = nullptr;
    QDoubleSpinBox* drop_caps_scale_ = nullptr;
    ColorSwatchButton* drop_caps_color_ = nullptr;
    QList<QWidget*> drop_cap_controls_;  // with their labels
    QList<QWidget*> force_side_controls_;
};
