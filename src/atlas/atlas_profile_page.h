// The widgets of an Atlas item's profile: a header with the picture, the name, the description,
// the tag, other names and the category; the notes with their small format bar; and the area the
// profile panels go in. The Atlas tab fills them and handles their edits.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

class AtlasProfilePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int PICTURE_SIDE = 140;

    explicit AtlasProfilePage(QWidget* parent = nullptr);

    // The header folds into one line with the name, and opens again.
    void set_header_collapsed(bool collapsed);
    bool header_collapsed() const;
    // The notes body shows or hides; the toggle follows.
    void set_notes_open(bool open);
    bool notes_open() const;
    // Shows the name editor in place of the name, holding `name`, focused and selected.
    void start_name_edit(const QString& name);
    // Shows the name again in place of its editor.
    void end_name_edit();
    // Places the picture's adjust buttons under it.
    void add_adjust_buttons(QPushButton* ok, QPushButton* cancel);

    QLabel* collapsed_name() const { return collapsed_name_; }
    QToolButton* header_toggle() const { return header_toggle_; }
    QLabel* picture() const { return picture_; }
    QPushButton* update_icon_button() const { return update_icon_; }
    QLabel* name_display() const { return name_display_; }
    QLineEdit* name_editor() const { return name_editor_; }
    QToolButton* name_edit_button() const { return name_edit_button_; }
    QPlainTextEdit* description() const { return description_; }
    QLineEdit* tag_field() const { return tag_field_; }
    QLineEdit* nicknames_field() const { return nicknames_field_; }
    QComboBox* category_selector() const { return category_selector_; }
    QToolButton* notes_toggle() const { return notes_toggle_; }
    QTextEdit* notes() const { return notes_; }
    QToolButton* bold_button() const { return bold_; }
    QToolButton* italic_button() const { return italic_; }
    QToolButton* underline_button() const { return underline_; }
    QScrollArea* panels_area() const { return panels_area_; }

private:
    QWidget* _build_header();
    QWidget* _build_picture_column();
    QWidget* _build_information_column();
    QWidget* _build_notes_row();
    QWidget* _build_notes_body();

    QWidget* collapsed_row_ = nullptr;
    QLabel* collapsed_name_ = nullptr;
    QWidget* header_ = nullptr;
    QVBoxLayout* picture_column_ = nullptr;
    QToolButton* header_toggle_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* update_icon_ = nullptr;
    QLabel* name_display_ = nullptr;
    QLineEdit* name_editor_ = nullptr;
    QToolButton* name_edit_button_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* tag_field_ = nullptr;
    QLineEdit* nicknames_field_ = nullptr;
    QComboBox* category_selector_ = nullptr;
    QToolButton* notes_toggle_ = nullptr;
    QWidget* notes_body_ = nullptr;
    QTextEdit* notes_ = nullptr;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
    QScrollArea* panels_area_ = nullptr;
};
