// The Profile Details panel: one card per labelled custom field of the item's category, each with
// the input of its kind showing the item's value, flowing over the panel's width.
#pragma once

#include "atlas/atlas_field_inputs.h"
#include "atlas/atlas_panel.h"

#include <QHash>

class AtlasFieldsPanel : public AtlasPanel {
    Q_OBJECT
public:
    using Store = std::function<void(const QString& label, const ordered_json& value)>;

    // `values`: the item's custom fields by label; every change goes to `store` under the field's
    // trimmed label.
    AtlasFieldsPanel(const QList<AtlasField>& fields, const ordered_json& values, const Store& store,
                     QWidget* parent = nullptr);

    // The fields of the template that have a label, in template order.
    static QList<AtlasField> labelled_fields(const QList<AtlasField>& template_fields);
    // The input of the field labelled `label`; none when the panel has no such field.
    QWidget* input_of(const QString& label) const { return inputs_.value(label); }

private:
    QWidget* _field_card(const AtlasField& field, const ordered_json& values, const Store& store);

    QHash<QString, QWidget*> inputs_;
};
