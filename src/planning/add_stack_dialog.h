// The Add Stack dialog: a box name, card lines with an optional prefix, suffix and numbering, and
// the tags, icon and colour every card of the stack gets.
#pragma once

#include "planning/stack_cards.h"

#include <QDialog>

class CardIconPicker;
class CardThemePicker;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class AddStackDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddStackDialog(int initial_theme, QWidget* parent = nullptr);

    // What the user filled in, as typed.
    StackRequest request() const;

private:
    QWidget* _build_cards_column();
    QWidget* _build_looks_column(int initial_theme);

    QLineEdit* box_name_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* suffix_ = nullptr;
    QCheckBox* numbering_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    QLineEdit* tags_ = nullptr;
    CardIconPicker* icon_picker_ = nullptr;
    CardThemePicker* theme_picker_ = nullptr;
};
