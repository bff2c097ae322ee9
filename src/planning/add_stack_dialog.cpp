#include "planning/add_stack_dialog.h"

#include "planning/card_pickers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* bold_label(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

AddStackDialog::AddStackDialog(int initial_theme, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Add Stack"));
    setMinimumSize(610, 410);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(_build_cards_column(), 3);
    columns->addWidget(_build_looks_column(initial_theme), 2);
    layout->addLayout(columns, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget* AddStackDialog::_build_cards_column()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(bold_label(tr("Box Name")));
    box_name_ = new QLineEdit(tr("New Stack"));
    layout->addWidget(box_name_);

    auto* affixes = new QHBoxLayout;
    prefix_ = new QLineEdit;
    prefix_->setPlaceholderText(tr("e.g. Ch."));
    suffix_ = new QLineEdit;
    suffix_->setPlaceholderText(tr("e.g. (draft)"));
    affixes->addWidget(bold_label(tr("Prefix")));
    affixes->addWidget(prefix_);
    affixes->addWidget(bold_label(tr("Suffix")));
    affixes->addWidget(suffix_);
    layout->addLayout(affixes);

    numbering_ = new QCheckBox(tr("Include Numbering"));
    layout->addWidget(numbering_);
    layout->addWidget(bold_label(tr("Cards (one per line)")));
    lines_ = new QPlainTextEdit;
    lines_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(lines_, 1);
    return column;
}

QWidget* AddStackDialog::_build_looks_column(int initial_theme)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(bold_label(tr("Tags (comma separated)")));
    tags_ = new QLineEdit;
    layout->addWidget(tags_);
    layout->addWidget(bold_label(tr("Icon")));
    icon_picker_ = new CardIconPicker;
    layout->addWidget(icon_picker_);
    layout->addWidget(bold_label(tr("Theme")));
    theme_picker_ = new CardThemePicker(initial_theme, [this](int theme) { _apply_theme_to_editor(*lines_, theme); });
    layout->addWidget(theme_picker_);
    layout->addStretch(1);
    _apply_theme_to_editor(*lines_, theme_picker_->choice());
    return column;
}

StackRequest AddStackDialog::request() const
{
    return {box_name_->text(),       lines_->toPlainText(),         prefix_->text(),        suffix_->text(),
            numbering_->isChecked(), tags_from_text(tags_->text()), icon_picker_->choice(), theme_picker_->choice()};
}
