/*
 * Ties three switches and three text fields to six keys of a JSON item. Every widget signals its
 * changes to one slot, which passes them on as a single changed signal unless a load is under way.
 * The page keeps no hold on the item, so edits reach it only when store_into() is called.
 */
#include "atlas/styled_box_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

StyledBoxPage::StyledBoxPage(QWidget* parent)
    : QWidget(parent), upper_enabled_(new QCheckBox(tr("Upper Text"))), upper_text_(new QLineEdit),
      message_enabled_(new QCheckBox(tr("Message Box"))), message_text_(new QPlainTextEdit),
      lower_enabled_(new QCheckBox(tr("Lower Text"))), lower_text_(new QLineEdit)
{
    upper_enabled_->setToolTip(tr("Show the upper text field when this box is published."));
    message_enabled_->setToolTip(tr("Show the main message body when this box is published."));
    lower_enabled_->setToolTip(tr("Show the lower text field when this box is published."));
    upper_text_->setPlaceholderText(tr("Upper text…"));
    message_text_->setPlaceholderText(tr("Message body… (plain text — line breaks are preserved)"));
    message_text_->setMinimumHeight(140);
    lower_text_->setPlaceholderText(tr("Lower text…"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(upper_enabled_, 0, 0);
    layout->addWidget(upper_text_, 0, 1);
    layout->addWidget(message_enabled_, 1, 0, 1, 2);
    layout->addWidget(message_text_, 2, 0, 1, 2);
    layout->addWidget(lower_enabled_, 3, 0);
    layout->addWidget(lower_text_, 3, 1);
    // Spare height goes to the message body alone.
    layout->setRowStretch(2, 1);

    for (QCheckBox* box : {upper_enabled_, message_enabled_, lower_enabled_})
        connect(box, &QCheckBox::toggled, this, &StyledBoxPage::_report_change);
    for (QLineEdit* field : {upper_text_, lower_text_})
        connect(field, &QLineEdit::textChanged, this, &StyledBoxPage::_report_change);
    connect(message_text_, &QPlainTextEdit::textChanged, this, &StyledBoxPage::_report_change);
}

void StyledBoxPage::load(const ordered_json& item)
{
    // setChecked(), setText() and setPlainText() fire the same signals as the user's edits.
    // Without the flag the first of them would report a change while later fields still show the
    // previous item, and a listener that stores the page would write those old values into the new
    // one.
    loading_ = true;
    // A switch missing from the item counts as on.
    upper_enabled_->setChecked(json_truthy(item, "upper_enabled", true));
    message_enabled_->setChecked(json_truthy(item, "msg_enabled", true));
    lower_enabled_->setChecked(json_truthy(item, "lower_enabled", true));
    upper_text_->setText(json_string(item, "upper_text"));
    message_text_->setPlainText(json_string(item, "message_text"));
    lower_text_->setText(json_string(item, "lower_text"));
    loading_ = false;
}

void StyledBoxPage::store_into(ordered_json& item) const
{
    // All six keys are written whichever field changed. The text of a field switched off is stored
    // too, so switching it on again brings the text back.
    item["upper_enabled"] = upper_enabled_->isChecked();
    item["msg_enabled"] = message_enabled_->isChecked();
    item["lower_enabled"] = lower_enabled_->isChecked();
    item["upper_text"] = upper_text_->text();
    item["message_text"] = message_text_->toPlainText();
    item["lower_text"] = lower_text_->text();
}

void StyledBoxPage::_report_change()
{
    if (!loading_)
        emit changed();
}

#include "moc_styled_box_page.cpp"
