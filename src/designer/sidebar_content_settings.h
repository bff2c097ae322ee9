// The Layout tab's "Content Settings": the sample text a layout's pages preview ("Clear", "Book"
// or "Screenplay") and its typography. Every change by the user writes the whole record of the
// chosen type into the layout current in the layout manager, dropping the other type's values;
// filling the controls from a layout never writes.
#pragma once

#include "designer/page_content_overlay.h"

#include <QGroupBox>
#include <QMap>

class DrawMainWindow;
class PageItem;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
struct LayoutRecord;

class ContentSettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    inline static const QString ESTIMATE_PREFIX = QStringLiteral("Est. Words per page: ");
    inline static const QString NO_ESTIMATE = QStringLiteral("Est. Words per page: —");

    explicit ContentSettingsGroup(DrawMainWindow& window, QWidget* parent = nullptr);

    // Shows the layout's record (the defaults without one) without writing anything.
    void sync_preview_ui_to_layout(const LayoutRecord* layout);
    // Writes the controls' record into the layout manager's current layout and repaints.
    void save_preview_settings_to_layout();
    // The words the sample text places on the layout's body page, shown on the estimate label.
    void estimate_words_per_page();
    // The settings the controls show.
    PagePreviewSettings shown_settings() const;

    QComboBox* type_choice() const { return type_choice_; }
    QComboBox* book_font() const { return book_font_; }
    QSpinBox* book_size() const { return book_size_; }
    QDoubleSpinBox* book_line_height() const { return book_line_height_; }
    QSpinBox* book_tab_width() const { return book_tab_width_; }
    QButtonGroup* book_alignment() const { return book_align_; }
    QPushButton* book_color_button() const { return book_color_button_; }
    QPushButton* estimate_button() const { return estimate_button_; }
    QLabel* estimate_label() const { return estimate_label_; }
    QComboBox* screenplay_font() const { return screenplay_font_; }
    QSpinBox* screenplay_size() const { return screenplay_size_; }
    QLineEdit* number_suffix() const { return number_suffix_; }
    QSpinBox* number_gap() const { return number_gap_; }

protected:
    // The estimate's grey follows the theme, so that it reads on a dark panel too.
    void changeEvent(QEvent* event) override;

private:
    void _tint_estimate();
    QWidget* _book_page();
    QWidget* _screenplay_page();
    void _show_page(int index);
    void _show_book_color(const QString& color);
    // The page whose sample text is counted: the selected body page, else the first body page of
    // the scene that the layout references.
    PageItem* _page_to_count(const LayoutRecord& layout) const;
    // Every control calls this on a change: writes unless the controls are being filled.
    void _changed();

    DrawMainWindow& window_;
    bool filling_ = false;
    QComboBox* type_choice_;
    QStackedWidget* pages_;
    QComboBox* book_font_;
    QSpinBox* book_size_;
    QDoubleSpinBox* book_line_height_;
    QSpinBox* book_tab_width_;
    QButtonGroup* book_align_;
    QString book_color_ = QStringLiteral("#000000");
    QPushButton* book_color_button_;
    QPushButton* estimate_button_;
    QLabel* estimate_label_;
    QComboBox* screenplay_font_;
    QSpinBox* screenplay_size_;
    QDoubleSpinBox* screenplay_line_;
    QCheckBox* numbered_;
    QLineEdit* number_suffix_;
    QSpinBox* number_gap_;
    QCheckBox* heading_underline_;
    QCheckBox* heading_bold_;
    QCheckBox* character_bold_;
    QMap<QString, std::pair<QSpinBox*, QDoubleSpinBox*>> elements_;  // indent and spacing by row
    QSpinBox* dialogue_width_;
    QString screenplay_color_ = QStringLiteral("#000000");  // kept as read; no control edits it
};
