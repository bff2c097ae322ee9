// The look the Settings page's groups share: forms with the same spacing, grey word-wrapped notes.
#pragma once

#include <QString>

class QFormLayout;
class QLabel;

// A form with 14 pixels between label and field and 10 between rows.
QFormLayout* settings_form();
// A grey, word-wrapped note.
QLabel* settings_hint(const QString& text);
