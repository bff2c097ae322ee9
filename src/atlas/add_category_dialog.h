// Adding a category to the Atlas ("Add Category"): a preset or a custom name, a shape and the
// starting template; or, given the category to prefill, changing its shape ("Edit Category").
#pragma once

#include "atlas/category_presets.h"

#include <QDialog>
#include <QSet>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ShapeGrid;
class TemplateFieldList;

class AddCategoryDialog : public QDialog {
    Q_OBJECT
public:
    // Without `prefill` the dialog offers the presets whose singular is not in `used_singulars`
    // and a custom entry; with it, only the shape of that category.
    AddCategoryDialog(QWidget* parent, const std::optional<AtlasCategory>& prefill,
                      const QList<CategoryPreset>& presets, const QSet<QString>& used_singulars);

    int selected_icon() const;
    // The chosen preset with the chosen shape, or the custom names with it and no default picture;
    // the template as edited, fields without a label left out.
    CategoryPreset selected_preset() const;
    QList<AtlasField> selected_template() const;

    QListWidget* choices() const { return choices_; }
    QLineEdit* singular_field() const { return singular_field_; }
    QLineEdit* plural_field() const { return plural_field_; }
    QLabel* header() const { return header_; }
    ShapeGrid* shape_grid() const { return shape_grid_; }
    TemplateFieldList* field_list() const { return field_list_; }
    QPushButton* add_field_button() const { return add_field_button_; }
    QPushButton* ok_button() const;

private:
    void _build_add(const QList<CategoryPreset>& presets, const QSet<QString>& used_singulars);
    void _build_edit(const AtlasCategory& category);
    QWidget* _build_choice_side();
    void _on_choice(int row);
    void _update_ok();
    bool _custom_chosen() const;
    void _show_fields();

    QList<CategoryPreset> offered_;
    QList<AtlasField> fields_;
    QListWidget* choices_ = nullptr;
    QLabel* header_ = nullptr;
    QWidget* custom_names_ = nullptr;
    QLineEdit* singular_field_ = nullptr;
    QLineEdit* plural_field_ = nullptr;
    ShapeGrid* shape_grid_ = nullptr;
    TemplateFieldList* field_list_ = nullptr;
    QPushButton* add_field_button_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
