// The Add Stack dialog: a box name, card lines with an optional prefix, suffix and numbering, and
// the tags, icon and colour every card of the stack gets. Its Template button fills the lines from
// a stack template.
#pragma once

#include "planning/stack_cards.h"

#include <QDialog>

class CardLooksPanel;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class AddStackDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddStackDialog(int initial_theme, QWidget* parent = nullptr);

    // What the user filled in, as typed.
    StackRequest request() const;

    QPlainTextEdit* lines_editor() const { return lines_; }
    QPushButton* template_button() const { return template_button_; }

private:
    QWidget* _build_cards_column();

    QLineEdit* box_name_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* suffix_ = nullptr;
    QCheckBox* numbering_ = nullptr;
    QPushButton* template_button_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    CardLooksPanel* looks_ = nullptr;
};
