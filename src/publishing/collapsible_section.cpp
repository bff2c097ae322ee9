/*
 * Folds a form of rows away under a title button. The button's checked state says whether the
 * section is open: a click and a direct call both go through set_open, which brings the arrow and
 * the body's visibility in line with it.
 */
#include "publishing/collapsible_section.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

CollapsibleSection::CollapsibleSection(const QString& title, bool open, QWidget* parent) : QWidget(parent)
{
    title_ = new QToolButton(this);
    title_->setText(title);
    title_->setCheckable(true);
    title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title_->setStyleSheet(QStringLiteral("QToolButton { font-weight: bold; border: none; padding: 6px 4px; "
                                         "text-align: left; }"));

    body_ = new QWidget(this);
    form_ = new QFormLayout(body_);
    form_->setContentsMargins(8, 2, 4, 6);
    form_->setHorizontalSpacing(6);
    form_->setVerticalSpacing(4);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addWidget(body_);

    connect(title_, &QToolButton::toggled, this, &CollapsibleSection::set_open);
    // A new button is unchecked, so starting closed emits no `toggled`; this call is what hides
    // the body and sets the first arrow.
    set_open(open);
}

void CollapsibleSection::add_row(const QString& label, QWidget* widget)
{
    if (label.isEmpty())
        form_->addRow(widget);
    else
        form_->addRow(new QLabel(label, body_), widget);
}

void CollapsibleSection::set_row_visible(QWidget* widget, bool visible) { form_->setRowVisible(widget, visible); }

bool CollapsibleSection::is_open() const { return title_->isChecked(); }

void CollapsibleSection::set_open(bool open)
{
    // The test ends the recursion: on the nested call the states are already equal, and both calls
    // then set the same arrow and visibility.
    if (title_->isChecked() != open)
        title_->setChecked(open);  // comes back here through `toggled`
    title_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(open);
}

#include "moc_collapsible_section.cpp"
