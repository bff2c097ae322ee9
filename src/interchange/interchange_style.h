// The look of the interchange windows and dialogs, keyed by object names: file cards
// (`fileCard`, `fileNameLabel`, `fileHintLabel`), group boxes, the buttons `primaryBtn` and
// `secondaryBtn`, the monospaced `logBox` and the muted `sectionHint`.
#pragma once

#include <QString>

class QPalette;

// Style sheets cannot name the placeholder-text colour of the palette, so it is filled in here.
QString shared_qss(const QPalette& palette);
