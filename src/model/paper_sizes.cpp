/*
 * Holds the sheet table and an index of it by label.
 */
#include "model/paper_sizes.h"

namespace {

QHash<QString, PaperSize> by_label(const QList<PaperSize>& sizes)
{
    QHash<QString, PaperSize> rows;
    for (const PaperSize& size : sizes)
        rows.insert(size.label, size);
    return rows;
}

}  // namespace

// Pixels are rounded: 210 mm / 25.4 * 96 = 793.7, stored as 794.
const QList<PaperSize> PAPER_SIZES{
    {"A4", "A4", 794, 1123, 210.0, 297.0},
    {"Letter (US)", "Letter", 816, 1056, 215.9, 279.4},
    {"Legal (US)", "Legal", 816, 1344, 215.9, 355.6},
    {"A5", "A5", 559, 794, 148.0, 210.0},
    {"6x9 in (Trade)", "6x9", 576, 864, 152.4, 228.6},
};

// Must stay below PAPER_SIZES, which has to be initialised first.
const QHash<QString, PaperSize> _PAPER_BY_LABEL = by_label(PAPER_SIZES);
