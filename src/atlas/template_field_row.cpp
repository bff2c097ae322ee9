/*
 * Edits one field through a type selector, a label and a line of options. The row works on its own
 * copy of the field and updates it before changed() goes out, so a listener finds the new value in
 * place. The arrow and delete buttons alter nothing themselves: they emit a request naming the row
 * and leave the rest to the receiver.
 */
#include "atlas/template_field_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int TYPE_SELECTOR_WIDTH = 170;

QToolButton* row_button(const QString& text, const QString& tooltip = {})
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TemplateFieldRow::TemplateFieldRow(const AtlasField& field, QWidget* parent)
    : QWidget(parent), field_(field), type_selector_(new QComboBox), label_field_(new QLineEdit(field.label)),
      options_field_(new QLineEdit(field.options.join(QStringLiteral(", "))))
{
    type_selector_->setFixedWidth(TYPE_SELECTOR_WIDTH);
    // The type's code travels as item data, so lookups do not depend on the translated label.
    for (const AtlasFieldType& type : FIELD_TYPES)
        type_selector_->addItem(tr(type.label), QString::fromLatin1(type.code));
    // findData() gives -1 for an unknown code, and the first entry is then shown.
    type_selector_->setCurrentIndex(std::max(0, type_selector_->findData(field.type)));
    label_field_->setPlaceholderText(tr("Field label (e.g. 'Hair Colour')"));
    options_field_->setPlaceholderText(tr("Options, comma-separated (for dropdown, radio, multi-select)"));
    options_field_->setVisible(takes_options(field.type));

    auto* up = row_button(QStringLiteral("↑"));
    auto* down = row_button(QStringLiteral("↓"));
    auto* remove = row_button(QStringLiteral("✕"), tr("Delete this field"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(type_selector_);
    layout->addWidget(label_field_, 1);
    layout->addWidget(options_field_, 1);
    layout->addWidget(up);
    layout->addWidget(down);
    layout->addWidget(remove);

    // Connected only after the selector is filled: the first addItem() on an empty combo box makes
    // that entry current and fires this signal, which would overwrite the field's type.
    connect(type_selector_, &QComboBox::currentIndexChanged, this, &TemplateFieldRow::_on_type_chosen);
    connect(label_field_, &QLineEdit::textEdited, this, &TemplateFieldRow::_on_label_edited);
    connect(options_field_, &QLineEdit::textEdited, this, &TemplateFieldRow::_on_options_edited);
    connect(up, &QToolButton::clicked, this, [this] { emit move_up_requested(this); });
    connect(down, &QToolButton::clicked, this, [this] { emit move_down_requested(this); });
    connect(remove, &QToolButton::clicked, this, [this] { emit delete_requested(this); });
}

bool TemplateFieldRow::takes_options(const QString& type)
{
    return type == u"radio" || type == u"combobox" || type == u"multiselect";
}

// The options stay in the field and in the hidden line, so going from "radio" to a type without
// options and back shows them again.
void TemplateFieldRow::_on_type_chosen(int index)
{
    field_.type = type_selector_->itemData(index).toString();
    options_field_->setVisible(takes_options(field_.type));
    emit changed();
}

void TemplateFieldRow::_on_label_edited(const QString& text)
{
    // Only the stored label is trimmed. The line keeps what was typed, so a space can be entered
    // before the next word.
    field_.label = text.trimmed();
    emit changed();
}

void TemplateFieldRow::_on_options_edited(const QString& text)
{
    // Options typed while another kind is chosen are not taken: the field would not use them.
    if (!takes_options(field_.type))
        return;
    QStringList options;
    // Empty parts are dropped: "Red, , Blue," gives "Red" and "Blue". Repeats are kept, and the
    // line itself is not rewritten while the user types.
    for (const QString& part : text.split(QLatin1Char(',')))
        if (const QString option = part.trimmed(); !option.isEmpty())
            options.append(option);
    field_.options = options;
    emit changed();
}

#include "moc_template_field_row.cpp"
