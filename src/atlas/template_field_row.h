// One custom field of a category's template as a row of inputs: its kind, its label, its options
// (shown only for the choice kinds) and the buttons that move and delete it.
#pragma once

#include "model/atlas_record.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

class TemplateFieldRow : public QWidget {
    Q_OBJECT
public:
    explicit TemplateFieldRow(const AtlasField& field, QWidget* parent = nullptr);

    // The field as edited so far.
    const AtlasField& field() const { return field_; }

    QComboBox* type_selector() const { return type_selector_; }
    QLineEdit* label_field() const { return label_field_; }
    QLineEdit* options_field() const { return options_field_; }

    // Radio buttons, dropdowns and multi-selects choose among options.
    static bool takes_options(const QString& type);

signals:
    void changed();
    void delete_requested(TemplateFieldRow* row);
    void move_up_requested(TemplateFieldRow* row);
    void move_down_requested(TemplateFieldRow* row);

private:
    void _on_type_chosen(int index);
    void _on_label_edited(const QString& text);
    void _on_options_edited(const QString& text);

    AtlasField field_;
    QComboBox* type_selector_;
    QLineEdit* label_field_;
    QLineEdit* options_field_;
};
