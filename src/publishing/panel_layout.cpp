/*
 * Builds small Qt controls and layouts for settings panels; except for the column, which is
 * installed on its owner, each result has no parent until the caller places it in a widget or an
 * installed layout.
 */
#include "publishing/panel_layout.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

QVBoxLayout* panel_column(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

QLabel* panel_heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* panel_line()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QHBoxLayout* labelled_row(const QString& label, std::initializer_list<QWidget*> widgets, int label_width)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* caption = new QLabel(label);
    if (label_width > 0)
        caption->setFixedWidth(label_width);
    row->addWidget(caption);
    bool fills_row = false;
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
        // Only a policy with the expand flag counts: Expanding fills the row, while Preferred,
        // which merely can grow, still gets the stretch.
        fills_row = fills_row || widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    }
    if (!fills_row)
        row->addStretch(1);
    return row;
}

QComboBox* choice_box(const QStringList& items, const QString& current)
{
    auto* box = new QComboBox;
    box->addItems(items);
    // The match is exact and case-sensitive; -1 leaves the box on its first item, if it has one.
    const int index = box->findText(current);
    if (index >= 0)
        box->setCurrentIndex(index);
    return box;
}

QSpinBox* number_box(int minimum, int maximum, int value, const QString& suffix)
{
    auto* box = new QSpinBox;
    // The range goes first, because a new spin box clamps to 0 to 99: a value of 300 would become
    // 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}
