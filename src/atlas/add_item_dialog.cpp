/*
 * Asks for a name and a tag and proposes the tag at two moments: when an edit leaves a blank in
 * the name, and when the tag field receives the focus. Both lead to the same method, which fills
 * the tag only while it is empty, so a typed tag or an earlier proposal is not replaced.
 */
#include "atlas/add_item_dialog.h"

#include "atlas/atlas_tags.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

AddItemDialog::AddItemDialog(QWidget* parent, const QString& category_plural,
                             std::function<bool(const QString&)> tag_taken)
    : QDialog(parent), name_(new QLineEdit), tag_(new QLineEdit), tag_taken_(std::move(tag_taken))
{
    setWindowTitle(tr("Add Item"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Name:"), name_);
    form->addRow(tr("Tag:"), tag_);
    form->addRow(new QLabel(tr("Category: %1").arg(category_plural)));
    form->addRow(buttons);

    // A name of one word is still being typed; a blank means its first word is complete.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& name) {
        if (name.contains(QLatin1Char(' ')))
            _propose_tag();
    });
    // QLineEdit has no signal for gaining focus, so the dialog watches the field's events.
    tag_->installEventFilter(this);
}

bool AddItemDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tag_ && event->type() == QEvent::FocusIn)
        _propose_tag();
    // The event is passed on, so the field still handles its own focus.
    return QDialog::eventFilter(watched, event);
}

void AddItemDialog::_propose_tag()
{
    // Clearing the tag makes room for a new proposal.
    if (!tag_->text().isEmpty() || name_->text().trimmed().isEmpty())
        return;
    tag_->setText(suggest_tag(name_->text(), tag_taken_));
}

#include "moc_add_item_dialog.cpp"
