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

const QList<PaperSize> PAPER_SIZES{
    {"A4", "A4", 794, 1123}, {"Letter (US)", "Letter", 816, 1056}, {"Legal (US)", "Legal", 816, 1344},
    {"A5", "A5", 559, 794},  {"6x9 in (Trade)", "6x9", 576, 864},
};

const QHash<QString, PaperSize> _PAPER_BY_LABEL = by_label(PAPER_SIZES);
