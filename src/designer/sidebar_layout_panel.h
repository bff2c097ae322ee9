// The Layout tab's organising panels: the "Layout List" with its buttons, and below the content
// settings the name field with the properties of the selected page or frame. Edits are direct, not
// undo steps; only a removed layout's items leave as undoable removals.
#pragma once

#include "designer/page_tables.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DrawMainWindow;
class FrameItem;
class LayoutManager;
class PageItem;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsItem;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QStackedWidget;
class QWidget;

class LayoutPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int CREATED_ROW_ACTIVATION_MS = 100;

    // The page fields; the margins' labels read "Left:" and "Right:" for a single page, "Outer:"
    // and "Inner:" for a spread.
    struct PageFields {
        QComboBox* type;
        QCheckBox* verso;
        QCheckBox* recto;
        QListWidget* presets;
        QDoubleSpinBox* width;
        QDoubleSpinBox* height;
        QComboBox* unit;
        QDoubleSpinBox* top;
        QDoubleSpinBox* bottom;
        QDoubleSpinBox* left;
        QDoubleSpinBox* right;
        QLabel* left_label;
        QLabel* right_label;
        QCheckBox* show_margins;
    };
    struct FrameFields {
        QSlider* width;
        QLabel* width_value;
        QComboBox* alignment;
        QList<QCheckBox*> insert_points;  // in the order of FRAME_INSERT_POINTS
        QLineEdit* order;
        QCheckBox* ignore_blanks;
    };

    LayoutPanel(DrawMainWindow& window, const StructureDisplayNames& names, QObject* parent = nullptr);
    ~LayoutPanel() override;

    QWidget* list_section() const { return list_section_; }      // placed above "Content Settings"
    QWidget* properties_section() const { return properties_; }  // name field + property stack, below it
    void refresh_layouts_list();
    void enter_layout_tab();
    void leave_layout_tab();
    // The Layout tab's answer to a selection: the page or frame properties, or the layout list.
    void on_selection_changed(const QList<QGraphicsItem*>& selected);
    // The width and height fields from the shown page's size, after the canvas changed it.
    void refresh_page_size();

    void create_layout();
    void remove_layout();
    // -1 moves the list's current layout up, +1 down; nothing at the ends.
    void move_layout(int step);

    QListWidget* layouts_list() const { return layouts_list_; }
    QLineEdit* name_field() const { return name_field_; }
    QStackedWidget* property_pages() const { return pages_; }
    const PageFields& page_fields() const { return page_; }
    const FrameFields& frame_fields() const { return frame_; }
    PageItem* shown_page() const { return shown_page_; }
    FrameItem* shown_frame() const { return shown_frame_; }

signals:
    // Shown: fill the content settings from the current layout and show them; else hide them.
    void content_settings_wanted(bool shown);
    // The shown page took another unit: the grid's unit follows, its step reset.
    void page_unit_changed(const QString& unit);

private:
    QWidget* _build_list_section();
    QWidget* _build_properties();
    QWidget* _build_page_page();
    QWidget* _build_frame_page();
    void _connect_page_fields();
    void _connect_frame_fields();

    void _on_layout_clicked(QListWidgetItem* row);
    void _on_layout_renamed(QListWidgetItem* row);
    // Layout list shown, name field and property pages hidden, or the other way round.
    void _show_list(bool list_shown);
    void _hide_pages_and_frames();

    void _show_page(PageItem& page);
    void _show_frame(FrameItem& frame);
    void _show_nothing();
    void _fill_margins(const PageItem& page);
    void _on_name_edited();
    void _apply_size();
    void _apply_unit(const QString& unit);
    void _apply_margins();
    void _apply_preset(int row);
    void _apply_page_type(const QString& display);
    void _refresh_grips();

    DrawMainWindow& window_;
    LayoutManager& layouts_;
    StructureDisplayNames names_;
    bool on_layout_tab_ = false;
    PageItem* shown_page_ = nullptr;  // the page or frame the properties edit; none without one
    FrameItem* shown_frame_ = nullptr;

    QPointer<QWidget> list_section_;
    QListWidget* layouts_list_ = nullptr;
    QPointer<QWidget> properties_;
    QLineEdit* name_field_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    PageFields page_{};
    FrameFields frame_{};
};

// What a page or frame name typed into the name field becomes: lower case, letters and digits only.
QString reduced_item_name(const QString& typed);
