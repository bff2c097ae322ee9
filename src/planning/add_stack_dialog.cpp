/*
 * Builds the form for adding a whole stack of cards at once and hands its contents over as one
 * StackRequest. The constructor lays out the cards column on the left and the shared looks panel
 * on the right, with OK and Cancel below. The widgets themselves hold the state; request() reads
 * them when called, so it needs the dialog to be alive still.
 */
#include "planning/add_stack_dialog.h"

#include "planning/card_looks_panel.h"
#include "planning/stack_templates_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddStackDialog::AddStackDialog(int initial_theme, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Add Stack"));
    setMinimumSize(610, 410);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    // The cards column has to be built first: it creates lines_, which the looks panel on the next
    // line takes by reference as its preview.
    columns->addWidget(_build_cards_column(), 3);
    looks_ = new CardLooksPanel({{}, std::nullopt, initial_theme}, *lines_, 12);
    columns->addWidget(looks_, 2);
    layout->addLayout(columns, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget* AddStackDialog::_build_cards_column()
{
    // Made without a parent; the constructor's layout adopts it when the column is added.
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
    auto* lines_header = new QHBoxLayout;
    lines_header->addWidget(bold_label(tr("Cards (one per line)")));
    lines_header->addStretch(1);
    template_button_ = new QPushButton(tr("Template"));
    template_button_->setToolTip(tr("Use a structured template to help fill in your cards"));
    lines_header->addWidget(template_button_);
    layout->addLayout(lines_header);
    lines_ = new QPlainTextEdit;
    lines_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(lines_, 1);
    // The template dialog is given the editor itself, so what it fills in is what request() later
    // reads.
    connect(template_button_, &QPushButton::clicked, this, [this] { _open_stack_templates_dialog(*lines_, this); });
    return column;
}

StackRequest AddStackDialog::request() const
{
    // The values are matched by position, and the first four are all strings, so swapping two of
    // them, such as prefix and suffix, would still compile.
    return {box_name_->text(),       lines_->toPlainText(), prefix_->text(), suffix_->text(),
            numbering_->isChecked(), looks_->tags(),        looks_->icon(),  looks_->theme()};
}

#include "moc_add_stack_dialog.cpp"
