// A row that filters cards by text, tag, icon and colour. The planner's flow has a wide one with
// the "Show summaries" and "Show tags" switches, the work area a compact one that drops controls
// as it narrows. What the row applied stays until it is applied or cleared again; typing alone
// changes no card.
#pragma once

#include "planning/applied_card_filter.h"
#include "platform/staged_build.h"

#include <QWidget>

class PlannerHost;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

class FilterWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int _MIN_TEXT_W = 60;
    static constexpr int CONTROL_HEIGHT = 26;
    static constexpr int ROW_MAX_HEIGHT = 32;
    static inline const QString NARROW_TOOLTIP = QStringLiteral("Widen the sidebar to show more filter options.");

    // Built in stages, the row leaves its icon and colour choices to fill_choice_lists(): with
    // their pictures they are most of its making.
    explicit FilterWidget(PlannerHost& host, bool compact = true, bool with_show_tags = false,
                          StagedBuildMode mode = StagedBuildMode::Whole, QWidget* parent = nullptr);

    void fill_choice_lists();

    QToolButton* expand_btn;
    QCheckBox* show_summaries_cb = nullptr;  // only with the show-tags switches
    QCheckBox* show_tags_cb = nullptr;

    QLineEdit* text_field() const { return text_field_; }
    QComboBox* tag_list() const { return tag_list_; }
    QComboBox* icon_list() const { return icon_list_; }
    QComboBox* colour_list() const { return colour_list_; }
    QPushButton* filter_button() const { return filter_button_; }
    QPushButton* clear_button() const { return clear_button_; }

    // Whether the controls, as they stand, ask for any filtering; not what was applied.
    bool is_active() const;
    const AppliedCardFilter& applied() const { return applied_; }
    bool matches(const Card& card) const { return applied_.matches(card); }
    // Refills the tag list with `tags`, or with every tag of the project's cards; an applied tag
    // that is still there stays chosen. The row follows the planner's refreshes from then on.
    void populate_tags(const std::optional<QStringList>& tags = std::nullopt);
    // Puts the tags the list lacks in their sorted places; the choice stays as it is.
    void add_tags(const QStringList& tags);
    void apply_filter();
    void clear_filter();
    bool is_compact() const { return compact_; }
    void set_compact(bool compact);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Widths {
        int expand, text, tags, icons, colours, buttons, spacing;
    };
    static const Widths& _widths(bool compact);
    void _build_expand_button();
    void _fill_icon_list();
    void _fill_colour_list();
    void _apply_widths();
    void _apply_responsive_layout();
    void _on_show_summaries_toggled(bool checked);

    PlannerHost& host_;
    bool compact_;
    QHBoxLayout* row_;
    QLineEdit* text_field_;
    QComboBox* tag_list_;
    QComboBox* icon_list_;
    QComboBox* colour_list_;
    QPushButton* filter_button_;
    QPushButton* clear_button_;
    AppliedCardFilter applied_;
    bool laying_out_ = false;
};
