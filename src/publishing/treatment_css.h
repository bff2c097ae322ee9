// The look of the treatment document: its page with the page number, its type, the levels of the
// story tree, the status pills, the highlighted cards, the tag chips and the Sources items.
#pragma once

#include <QString>

// The fixed colours of the document.
inline const QString TREATMENT_INK = QStringLiteral("#20271f");
inline const QString TREATMENT_ACCENT = QStringLiteral("#3b4a44");
inline const QString TREATMENT_MUTED = QStringLiteral("#6b7a70");
// A card whose theme is not one of the card colours is highlighted in white.
inline const QString TREATMENT_PLAIN_CARD = QStringLiteral("#ffffff");

struct StatusPillColours {
    QString background;
    QString text;
};

// The pill of a scene status: "Idea", "Draft", "Revision" and "Final" have their own; any other
// status shows in the colours of "Final" with accent text.
StatusPillColours status_pill_colours(const QString& status);

// The @font-face rules of `font_family` (none when the font tables lack it, so the name falls back
// to an installed copy or a serif) and the document's rules, the page sized by `paper_size`, a
// page-size token.
QString treatment_stylesheet(const QString& font_family, const QString& paper_size);
