// The designer's sidebar: the column right of the canvas with the tabs "Design", "Clipart",
// "Fonts" and "Layout". The Design tab edits the selected items' look (colours, outline, dashes,
// smoothness, picture adjustments, text and list options, dynamic text) and shows the sections
// that fit the selection; the Layout tab holds the layouts, the "Content Settings" of a layout's
// sample text and the grid. It keeps the drawing values new items take, and switching to and
// from the Layout tab switches the designer between layout and designer mode.
#pragma once

#include "platform/staged_build.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class ClipartBrowser;
class ColorPicker;
class ContentSettingsGroup;
class ContentsLayersPanel;
class DrawMainWindow;
class DynamicTextSection;
class FontsBrowser;
class ImageAdjustSection;
class LayoutPanel;
class PendingEdits;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsItem;
class QScrollArea;
class QSlider;
class QTabWidget;
class SetLayerRow;
class StructureDisplayNames;
class TextOptionsSection;
struct LayoutRecord;

// The thickness slider's value as an outline width: a hundredth of it, never below zero.
double outline_width_from_slider(int value);

// Built whole, or in turns (StagedBuildMode::InStages): then each tab, and the Layout tab's parts,
// come with a stage of their own, which the tab's page runs.
class ColorPanel : public QWidget, public StagedSteps {
    Q_OBJECT
public:
    static constexpr int PANEL_WIDTH = 330;
    static constexpr int PICKER_MAX_HEIGHT = 480;
    enum Tab { DESIGN_TAB = 0, CLIPART_TAB = 1, FONTS_TAB = 2, LAYOUT_TAB = 3 };

    explicit ColorPanel(DrawMainWindow& window, QWidget* parent = nullptr,
                        StagedBuildMode mode = StagedBuildMode::Whole);
    ~ColorPanel() override;

    // What new items are drawn with; copied to the canvas whenever they change.
    QColor current_fill{0xe6, 0xe6, 0xe6};
    QColor current_outline{0x8b, 0x8b, 0x8b};
    double current_outline_width = 2.0;
    Qt::PenStyle current_outline_style = Qt::SolidLine;
    // Which colour the picker edits: "fill" or "outline".
    QString active_color_mode = QStringLiteral("fill");

    // The canvas tells the selection (grips left out) after handling it.
    void on_selection_changed(const QList<QGraphicsItem*>& selected);
    void on_tab_changed(int index);
    // Loads a single selected item's colours, width and style as the drawing values.
    void update_from_item(QGraphicsItem* item);
    // The single selected item's look changed under the sidebar (an undo, a redo): show it again.
    void follow_selected_item();
    void show_image_controls(QGraphicsItem* item);
    // Applies a staged picture change and ends the low-resolution rendering at once.
    void hide_image_controls();
    void show_text_controls(QGraphicsItem* item);
    void hide_text_controls();
    // Binds every dynamic text to the outliner's current object; only while the Designer tab shows.
    void on_refresh_clicked();
    void sync_preview_ui_to_layout(const LayoutRecord* layout);
    void save_preview_settings_to_layout();
    // The page fields follow the selected page's drawn size (after a mouse release).
    void refresh_page_size();
    // The design was replaced: the contents, their book and layers, and the layouts listed afresh.
    void refresh_organising_lists();

    // The layer chosen in the layer list; new items go there.
    QString selected_layer_id() const;

    QTabWidget* tabs() const { return tabs_; }
    QScrollArea* design_scroll() const { return design_scroll_; }
    QScrollArea* layout_scroll() const { return layout_scroll_; }
    FontsBrowser* fonts_browser() const { return fonts_browser_; }
    ClipartBrowser* clipart_browser() const { return clipart_browser_; }
    ColorPicker* picker() const { return picker_; }
    QSlider* thickness_slider() const { return thickness_; }
    QAbstractButton* style_button(Qt::PenStyle style) const;
    QSlider* dash_scale_slider() const { return dash_scale_; }
    QSlider* dash_offset_slider() const { return dash_offset_; }
    QSlider* smoothness_slider() const { return smoothness_; }
    ImageAdjustSection* image_section() const { return image_; }
    TextOptionsSection* text_section() const { return text_; }
    DynamicTextSection* dynamic_section() const { return dynamic_; }
    ContentSettingsGroup* content_settings() const { return content_settings_; }
    ContentsLayersPanel* contents_panel() const { return contents_panel_; }
    LayoutPanel* layout_panel() const { return layout_panel_; }
    QCheckBox* show_grid_box() const { return show_grid_; }
    QComboBox* grid_unit_choice() const { return grid_unit_; }
    QDoubleSpinBox* grid_step_field() const { return grid_step_; }
    // The Design tab's sections by their titles, for the selection table: "Colour", "Outline
    // Thickness:", "Outline Style:", "Dash", "Path Smoothness:", "Image Adjustments", "Text
    // Options", "Dynamic Text", and, with the organising panels, "Content and Layers", "Set Layer:".
    QWidget* section(const QString& title) const;
    QStringList shown_sections() const;

signals:
    // A font chosen in the Fonts tab.
    void font_selected(const QString& font_path);

private:
    // The Design tab's panels that follow the selection, before the tab is filled: those of
    // contents, layers and images, then those of texts.
    void _make_layer_sections();
    void _make_text_sections();
    // Puts the Design tab's page, built a turn before, in its scroll area and shows its sections.
    void _fill_design_tab();
    void _add_clipart_tab();
    void _add_fonts_tab();
    QWidget* _design_tab();
    QWidget* _layout_tab();
    QWidget* _grid_controls();
    // An empty scroll area, added as the last tab.
    QScrollArea* _add_scroll_tab(const QString& title);
    QWidget* _row(const QString& title, QWidget* control);
    void _show_design_half(const QList<QGraphicsItem*>& selection);
    void _hide_design_sections();
    void _push_drawing_values();
    void _show_active_color();
    void _on_mode_clicked(const QString& side);
    void _on_picker_color(const QColor& color);
    void _on_thickness(int value);
    void _on_style(QAbstractButton* button);
    void _on_smoothness(int value);
    void _reset_grid_step(const QString& unit);
    void _follow_page_unit(const QString& unit);
    void _show_content_settings(bool shown);
    QList<QGraphicsItem*> _selection() const;

    DrawMainWindow& window_;
    QTabWidget* tabs_;
    QScrollArea* design_scroll_ = nullptr;
    // A tab's page between the turn that builds it and the one that places it.
    std::unique_ptr<QWidget> built_page_;
    QScrollArea* layout_scroll_ = nullptr;
    int previous_index_ = DESIGN_TAB;
    ColorPicker* picker_ = nullptr;
    QSlider* thickness_ = nullptr;
    QButtonGroup* style_group_ = nullptr;
    QSlider* dash_scale_ = nullptr;
    QSlider* dash_offset_ = nullptr;
    QSlider* smoothness_ = nullptr;
    ImageAdjustSection* image_ = nullptr;
    TextOptionsSection* text_ = nullptr;
    DynamicTextSection* dynamic_ = nullptr;
    ContentSettingsGroup* content_settings_ = nullptr;
    QCheckBox* show_grid_ = nullptr;
    QComboBox* grid_unit_ = nullptr;
    QDoubleSpinBox* grid_step_ = nullptr;
    FontsBrowser* fonts_browser_ = nullptr;
    ClipartBrowser* clipart_browser_ = nullptr;
    QList<std::pair<QString, QWidget*>> sections_;
    // The contents, layers and layouts panels of their own change; absent until it is merged.
    std::shared_ptr<const StructureDisplayNames> names_;
    ContentsLayersPanel* contents_panel_ = nullptr;
    SetLayerRow* set_layer_row_ = nullptr;
    LayoutPanel* layout_panel_ = nullptr;
};
