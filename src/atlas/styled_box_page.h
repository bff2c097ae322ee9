// The Sources preview's styled-box form: the upper text, the message body and the lower text,
// each with the switch that says whether it is published.
#pragma once

#include "platform/json.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class StyledBoxPage : public QWidget {
    Q_OBJECT
public:
    explicit StyledBoxPage(QWidget* parent = nullptr);

    // Shows the item's six fields without reporting a change.
    void load(const ordered_json& item);
    // Writes the six fields into the item.
    void store_into(ordered_json& item) const;

    QCheckBox* upper_switch() const { return upper_enabled_; }
    QCheckBox* message_switch() const { return message_enabled_; }
    QCheckBox* lower_switch() const { return lower_enabled_; }
    QLineEdit* upper_field() const { return upper_text_; }
    QPlainTextEdit* message_field() const { return message_text_; }
    QLineEdit* lower_field() const { return lower_text_; }

signals:
    // The user changed a field or a switch.
    void changed();

private:
    void _report_change();

    QCheckBox* upper_enabled_;
    QLineEdit* upper_text_;
    QCheckBox* message_enabled_;
    QPlainTextEdit* message_text_;
    QCheckBox* lower_enabled_;
    QLineEdit* lower_text_;
    bool loading_ = false;
};
