// The paper list of the Publisher: each sheet's label, the page-size token every HTML-to-PDF
// render takes, the preview page in pixels at 96 per inch, and the sheet in millimetres. "A3"
// and "Tabloid" are tokens the PDF engine understands without any list offering them.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct PaperSize {
    QString label;  // shown in the paper box
    QString token;  // the page-size token
    int width_px = 0;
    int height_px = 0;
    double width_mm = 0.0;
    double height_mm = 0.0;
};

// In the order the paper box lists them.
extern const QList<PaperSize> PAPER_SIZES;
// Label -> row of PAPER_SIZES.
extern const QHash<QString, PaperSize> _PAPER_BY_LABEL;
