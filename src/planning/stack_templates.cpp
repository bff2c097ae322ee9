/*
 * Reads stack templates from a JSON file and turns a filled-in form into card lines. Loading runs
 * from _load_stack_templates through StackTemplate::from_dict to field_from_dict; an unknown field
 * type costs that one field, while an exception costs the whole list. Later template_lines walks
 * fields and values side by side, takes each text from field_value and lets kept_when_empty decide
 * whether an empty one still makes a line. The two halves meet only in the TemplateField structs.
 */
#include "planning/stack_templates.h"

#include "planning/planning_log.h"
#include "platform/file_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace {

const QString TEMPLATES_FILE = QStringLiteral("stack_templates.json");

// Names match exactly, case included: "Text" is unknown and gives nullopt.
std::optional<TemplateFieldType> field_type(const QString& name)
{
    static const QHash<QString, TemplateFieldType> types{
        {QStringLiteral("text"), TemplateFieldType::Text},
        {QStringLiteral("textarea"), TemplateFieldType::TextArea},
        {QStringLiteral("dropdown"), TemplateFieldType::Dropdown},
        {QStringLiteral("checkbox"), TemplateFieldType::Checkbox},
        {QStringLiteral("static"), TemplateFieldType::Static},
    };
    const auto found = types.constFind(name);
    return found == types.cend() ? std::nullopt : std::optional(*found);
}

std::optional<TemplateField> field_from_dict(const ordered_json& d)
{
    const QString type_name = json_string(d, "type", QStringLiteral("text"));
    const std::optional<TemplateFieldType> type = field_type(type_name);
    if (!type) {
        qCWarning(lcPlanning).noquote() << QStringLiteral("Unknown template field type: '%1'").arg(type_name);
        return std::nullopt;
    }
    TemplateField field;
    field.type = *type;
    field.label = json_string(d, "label");
    field.tooltip = json_string(d, "tooltip");
    // One key, "default", serves two members: a checkbox reads it as a truth value, other types as
    // text, so only the member that fits the type is filled.
    if (field.type == TemplateFieldType::Checkbox)
        field.default_checked = json_truthy(d, "default");
    else
        field.default_text = json_string(d, "default");
    field.placeholder = json_string(d, "placeholder");
    field.options = json_string_list(d, "options");
    field.optional = json_truthy(d, "optional");
    field.include_label = json_truthy(d, "include_label");
    field.if_checked = json_string(d, "if_checked");
    field.if_unchecked = json_string(d, "if_unchecked");
    field.text = json_string(d, "text");
    return field;
}

// The value a field gives, before its label: empty when it gives nothing.
QString field_value(const TemplateField& field, const TemplateFieldValue& value)
{
    switch (field.type) {
    case TemplateFieldType::TextArea:
        // Line breaks and runs of spaces become single spaces, because one value has to stay one
        // card line: "a", a break and "b" give "a b". Trimming alone would keep the break and
        // split the value over two cards.
        return value.text.simplified();
    case TemplateFieldType::Checkbox:
        return (value.checked ? field.if_checked : field.if_unchecked).trimmed();
    case TemplateFieldType::Static:
        return field.text.trimmed();
    case TemplateFieldType::Text:
    case TemplateFieldType::Dropdown:
        break;
    }
    return value.text.trimmed();
}

// Checkboxes and notes give nothing when empty; other fields give an empty line when optional.
bool kept_when_empty(const TemplateField& field)
{
    return field.optional && field.type != TemplateFieldType::Checkbox && field.type != TemplateFieldType::Static;
}

}  // namespace

QString TemplateField::shown_label() const
{
    // Digits, then "." or ")", then at least one space: "2. Goal" becomes "Goal", while "3.5 km"
    // stays whole. The removal works on a copy, so the stored label keeps its number.
    static const QRegularExpression own_number(QStringLiteral("^\\s*\\d+[.)]\\s+"));
    return QString(label).remove(own_number);
}

StackTemplate StackTemplate::from_dict(const ordered_json& d)
{
    StackTemplate result;
    result.name = json_string(d, "name", QStringLiteral("(unnamed)"));
    result.category = json_string(d, "category");
    // Tested after reading, so a category written as an empty string gets this name too.
    if (result.category.isEmpty())
        result.category = QStringLiteral("Uncategorized");
    result.description = json_string(d, "description");
    for (const ordered_json& field : json_array(d, "fields"))
        if (std::optional<TemplateField> parsed = field_from_dict(field))
            result.fields.append(*parsed);
    return result;
}

QList<StackTemplate> _load_stack_templates(const QString& folder)
{
    const QString path = QDir(folder).filePath(TEMPLATES_FILE);
    if (!QFileInfo::exists(path)) {
        qCInfo(lcPlanning).noquote() << TEMPLATES_FILE << "not found at" << path;
        return {};
    }
    // Covers the conversion as well as the reading: if one entry throws, the templates already
    // collected are dropped with it.
    try {
        const ordered_json file = read_json_file(path, MAX_SETTINGS_FILE_BYTES, TEMPLATES_FILE);
        const ordered_json* templates = json_find(file, "templates");
        if (!templates || !templates->is_array()) {
            qCWarning(lcPlanning).noquote() << TEMPLATES_FILE + ": 'templates' is not a list";
            return {};
        }
        QList<StackTemplate> result;
        for (const ordered_json& entry : *templates)
            result.append(StackTemplate::from_dict(entry));
        return result;
    } catch (const std::exception& e) {
        qCCritical(lcPlanning).noquote() << "Failed to load" << TEMPLATES_FILE + ":" << e.what();
        return {};
    }
}

QStringList template_lines(const QList<TemplateField>& fields, const QList<TemplateFieldValue>& values)
{
    QStringList lines;
    // Ends with the shorter list, so a field without a value gives no line and nothing is read
    // past the end.
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i) {
        const TemplateField& field = fields[i];
        const QString value = field_value(field, values[i]);
        if (value.isEmpty() && !kept_when_empty(field))
            continue;
        // The stored label is used here, not shown_label(), so its own number reaches the card:
        // "2. Goal" with the value "win" gives "2. Goal: win".
        const QString label = field.label.trimmed();
        // A static note goes in without its label even when include_label is set.
        if (field.type == TemplateFieldType::Static || !field.include_label || label.isEmpty())
            lines.append(value);
        else
            lines.append(value.isEmpty() ? label : label + QStringLiteral(": ") + value);
    }
    return lines;
}
