// The look of the interchange windows and dialogs, keyed by object names: file cards
// (`fileCard`, `fileNameLabel`, `fileHintLabel`), group boxes, the buttons `primaryBtn` and
// `secondaryBtn`, the monospaced `logBox` and the muted `sectionHint`.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPalette;

// Style sheets cannot name the placeholder-text colour of the palette, so it is filled in here.
QString shared_qss(const QPalette& palette);

// The row that ends an options dialog: Cancel, and the default button `accept_text` that accepts.
QHBoxLayout* dialog_buttons(QDialog& dialog, const QString& accept_text);
