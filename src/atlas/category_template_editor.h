// A category's page in the Atlas: its picture (changed, adjusted, reshaped) and the template of
// custom fields every item of the category has. Every change is kept in the record at once.
#pragma once

#include <QWidget>

#include <optional>

class InventoryApp;
class PictureAdjuster;
class QLabel;
class QPushButton;
class TemplateFieldList;

class CategoryTemplateEditor : public QWidget {
    Q_OBJECT
public:
    explicit CategoryTemplateEditor(InventoryApp& atlas, QWidget* parent = nullptr);

    // Shows the category's plural, picture and one row per template field.
    void load_category(const QString& singular);
    const std::optional<QString>& category() const { return category_; }
    // Draws the category's picture again.
    void redraw_picture();

    QLabel* picture() const { return picture_; }
    QLabel* title() const { return title_; }
    TemplateFieldList* field_list() const { return field_list_; }
    QPushButton* add_field_button() const { return add_field_button_; }
    PictureAdjuster* adjuster() const { return adjuster_; }

    void add_field();
    // Deletes the field, asking first when items hold values under its label.
    void delete_field(int index);
    void move_field(int index, int step);

private:
    QWidget* _build_top();
    void _store_fields_from_rows();
    void _show_fields();

    InventoryApp& atlas_;
    std::optional<QString> category_;
    QLabel* picture_ = nullptr;
    QLabel* title_ = nullptr;
    PictureAdjuster* adjuster_ = nullptr;
    TemplateFieldList* field_list_ = nullptr;
    QPushButton* add_field_button_ = nullptr;
};
