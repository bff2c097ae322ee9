// The building blocks the Publisher's settings panels are laid out with: headings, rules,
// labelled rows, choice boxes and number fields.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The layout of a column of controls inside `owner`, without a margin of its own.
QVBoxLayout* panel_column(QWidget* owner);
QLabel* panel_heading(const QString& text);
QFrame* panel_line();
// A label (`label_width` wide when above 0) followed by the widgets; a stretch ends the row unless
// a widget (a text field) grows to fill it.
QHBoxLayout* labelled_row(const QString& label, std::initializer_list<QWidget*> widgets, int label_width = 0);
// The items, with `current` chosen when offered.
QComboBox* choice_box(const QStringList& items, const QString& current);
QSpinBox* number_box(int minimum, int maximum, int value, const QString& suffix = {});
