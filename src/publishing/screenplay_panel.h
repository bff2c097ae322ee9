// The Screenplay settings: the typewriter family, the cover, the title page's title, author,
// contact lines and notes, the scene heading style, numbering and the certificate.
#pragma once

#include "publishing/mode_panel.h"

class QPlainTextEdit;

// A title page has room for this many contact lines.
inline constexpr int CONTACT_LINE_LIMIT = 5;

class ScreenplayPanel : public ModePanel {
    Q_OBJECT
public:
    explicit ScreenplayPanel(QWidget* parent = nullptr);

private:
    // Cuts the contact text to its first lines, whatever was typed or pasted.
    void _cap_contact_lines();

    QPlainTextEdit* contact_ = nullptr;
};
