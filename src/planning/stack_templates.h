// Stack templates: structured forms, shipped in "stack_templates.json" of the resource folder,
// whose filled-in fields become the card lines of the Add Stack dialog. This is the file's
// reading and the turning of filled-in fields into lines; the wizard shows the form.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QStringList>

enum class TemplateFieldType { Text, TextArea, Dropdown, Checkbox, Static };

struct TemplateField {
    TemplateFieldType type = TemplateFieldType::Text;
    QString label;
    QString tooltip;
    QString default_text;          // text and textarea fields, and the chosen option of a dropdown
    bool default_checked = false;  // checkbox fields
    QString placeholder;
    QStringList options;  // dropdown fields
    bool optional = false;
    bool include_label = false;
    QString if_checked;
    QString if_unchecked;
    QString text;  // static fields

    // The label as shown under the form's own step number: without a number it brings itself.
    QString shown_label() const;
};

struct StackTemplate {
    QString name;
    QString category;
    QString description;
    // Fields of an unknown type are left out, with a warning in the log.
    QList<TemplateField> fields;

    static StackTemplate from_dict(const ordered_json& d);
};

// What the user made of one field: its text, or for a checkbox whether it is checked.
struct TemplateFieldValue {
    QString text;
    bool checked = false;
};

// The templates of "stack_templates.json" in `folder`; none when the file is missing, broken or
// holds no list of templates, each case told to the log.
QList<StackTemplate> _load_stack_templates(const QString& folder);

// The card lines of a filled-in template, in field order; `values` holds one entry per field.
// Empty fields are left out unless optional, where they give their label or an empty line.
QStringList template_lines(const QList<TemplateField>& fields, const QList<TemplateFieldValue>& values);
