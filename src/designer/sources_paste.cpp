#include "designer/sources_paste.h"

#include "designer/dynamic_text_item.h"
#include "designer/image_item.h"
#include "model/source_items.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double PASTED_IMAGE_MAX_WIDTH = 150.0;
constexpr double NOTE_FONT_SIZE = 8.0;
constexpr double NOTE_MIN_SIDE = 200.0;
constexpr double NOTE_MAX_SIDE = 1512.0;
constexpr double NOTE_SIDE_PER_CHARACTER = 7.5;  // times the square root of the weighted length
constexpr int CHARACTERS_PER_BREAK = 30;
constexpr double GRID_GAP = 30.0;
constexpr double FIT_TOLERANCE = 0.5;
constexpr double GROWTH_FACTOR = 1.5;
constexpr int BISECTION_STEPS = 6;
constexpr double SMALLEST_FONT_SIZE = 4.5;
constexpr double FONT_SIZE_STEP = 0.5;
constexpr double FONT_CHANGE_EPSILON = 0.01;

// The picture of an image entry; null when its text is not strict Base64 or not a PNG.
QImage decode_png(const QString& b64)
{
    const auto decoded = QByteArray::fromBase64Encoding(b64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    return QImage::fromData(decoded.decoded, "PNG");
}

std::unique_ptr<PixmapItem> pasted_image(const SourcesClipboardEntry& entry)
{
    const QImage image = decode_png(entry.b64);
    if (image.isNull())
        return nullptr;
    auto item = std::make_unique<PixmapItem>(image);
    if (image.width() > PASTED_IMAGE_MAX_WIDTH) {
        const double scale = PASTED_IMAGE_MAX_WIDTH / image.width();
        item->setTransform(QTransform::fromScale(scale, scale));
    }
    return item;
}

std::unique_ptr<DynamicTextItem> pasted_note(const SourcesClipboardEntry& entry)
{
    const double side = estimate_note_side(entry.html);
    auto note = std::make_unique<DynamicTextItem>(QRectF(0, 0, side, side));
    note->h_align = QStringLiteral("left");
    note->v_align = QStringLiteral("top");
    note->set_font(note->font_family, NOTE_FONT_SIZE);
    note->set_template(entry.html);
    return note;
}

// The height of the note's whole template laid out in `family` at a font size and a width. The
// template is read once and each height remembered: every layout of a long note is a pass over
// all of it.
class NoteMeasure {
public:
    NoteMeasure(const QString& html, const QString& family)
    {
        document_.setDocumentMargin(0);
        font_.setFamily(family);
        document_.setDefaultFont(font_);
        document_.setHtml(html);
    }

    double height(double side, double font_size)
    {
        const auto known = heights_.find({side, font_size});
        if (known != heights_.end())
            return known->second;
        if (font_.pointSizeF() != font_size) {
            // Sizes the HTML does not set follow the default font, so the parsed text is reused.
            font_.setPointSizeF(font_size);
            document_.setDefaultFont(font_);
        }
        document_.setTextWidth(side);
        const double laid_out = document_.size().height();
        heights_.emplace(std::pair{side, font_size}, laid_out);
        return laid_out;
    }

    bool fits(double side, double font_size) { return height(side, font_size) <= side + FIT_TOLERANCE; }

private:
    QTextDocument document_;
    QFont font_;
    std::map<std::pair<double, double>, double> heights_;
};

// The smallest side that fits, found by growing up to the cap and halving back; the cap when
// nothing up to it fits.
double fitting_side(NoteMeasure& measure, double side, double font_size)
{
    double too_small = side;
    double grown = side;
    while (grown < NOTE_MAX_SIDE) {
        too_small = grown;
        grown = std::min(grown * GROWTH_FACTOR, NOTE_MAX_SIDE);
        if (measure.fits(grown, font_size))
            break;
    }
    if (!measure.fits(grown, font_size))
        return NOTE_MAX_SIDE;
    for (int step = 0; step < BISECTION_STEPS; ++step) {
        const double middle = (too_small + grown) / 2;
        if (measure.fits(middle, font_size))
            grown = middle;
        else
            too_small = middle;
    }
    return grown;
}

// The largest of the sizes 8.0, 7.5, ... 4.5 at which the text fits, 4.5 when none does. Lines
// get shorter and lower with the font, so the height goes roughly with the square of the size:
// the first guess from the height at 8.0 is usually right or one step off, and walking from it
// takes two layouts where trying the sizes in turn takes up to eight.
double largest_fitting_font_size(NoteMeasure& measure, double side)
{
    const int steps = int(std::lround((NOTE_FONT_SIZE - SMALLEST_FONT_SIZE) / FONT_SIZE_STEP));
    const auto size_at = [](int step) { return NOTE_FONT_SIZE - step * FONT_SIZE_STEP; };
    const double guess = NOTE_FONT_SIZE * std::sqrt(side / measure.height(side, NOTE_FONT_SIZE));
    int step = std::clamp(int(std::ceil((NOTE_FONT_SIZE - guess) / FONT_SIZE_STEP)), 1, steps);
    if (measure.fits(side, size_at(step))) {
        while (step > 0 && measure.fits(side, size_at(step - 1)))
            --step;
    } else {
        while (step < steps && !measure.fits(side, size_at(step)))
            ++step;
    }
    return size_at(step);
}

}  // namespace

PastedSources build_sources_paste_items(const QList<SourcesClipboardEntry>& entries)
{
    PastedSources pasted;
    for (const SourcesClipboardEntry& entry : entries) {
        if (entry.type == QLatin1String("image")) {
            if (std::unique_ptr<PixmapItem> image = pasted_image(entry))
                pasted.items.push_back(std::move(image));
        } else if (entry.type == QLatin1String("note")) {
            std::unique_ptr<DynamicTextItem> note = pasted_note(entry);
            pasted.notes.append(note.get());
            pasted.items.push_back(std::move(note));
        }
    }
    return pasted;
}

double estimate_note_side(const QString& html)
{
    static const QRegularExpression TAG(QStringLiteral("<[^>]*>"));
    static const QRegularExpression BREAK(QStringLiteral("<\\s*(br\\b[^>]*|/\\s*(li|ul|ol)\\s*|/?\\s*h[1-3]\\b[^>]*)>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const qsizetype plain_length = QString(html).remove(TAG).size();
    qsizetype breaks = 0;
    for (auto it = BREAK.globalMatch(html); it.hasNext(); it.next())
        ++breaks;
    const double side = std::sqrt(double(plain_length + CHARACTERS_PER_BREAK * breaks)) * NOTE_SIDE_PER_CHARACTER;
    return std::clamp(side, NOTE_MIN_SIDE, NOTE_MAX_SIDE);
}

void arrange_pasted_items(const QList<QGraphicsItem*>& items, const QPointF& centre)
{
    if (items.isEmpty())
        return;
    const auto columns = qsizetype(std::ceil(std::sqrt(double(items.size()))));
    const qsizetype rows = (items.size() + columns - 1) / columns;
    QList<double> widths(columns, 0.0);
    QList<double> heights(rows, 0.0);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QRectF bounds = items[i]->sceneBoundingRect();
        widths[i % columns] = std::max(widths[i % columns], bounds.width());
        heights[i / columns] = std::max(heights[i / columns], bounds.height());
    }
    const auto total = [](const QList<double>& sizes) {
        double sum = GRID_GAP * double(sizes.size() - 1);
        for (double size : sizes)
            sum += size;
        return sum;
    };
    const QPointF block_top_left = centre - QPointF(total(widths) / 2, total(heights) / 2);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QPointF cell = block_top_left;
        for (qsizetype column = 0; column < i % columns; ++column)
            cell.rx() += widths[column] + GRID_GAP;
        for (qsizetype row = 0; row < i / columns; ++row)
            cell.ry() += heights[row] + GRID_GAP;
        QGraphicsItem* item = items[i];
        item->setPos(item->pos() + cell - item->sceneBoundingRect().topLeft());
    }
}

void fit_pasted_note(DynamicTextItem& note)
{
    const double side = note.rect().width();
    const QString family = note.font_family.isEmpty() ? DESIGN_TEXT_FAMILY : note.font_family;
    NoteMeasure measure(note.templ, family);
    if (measure.fits(side, note.font_size))
        return;
    const double found_side = fitting_side(measure, side, note.font_size);
    double font_size = note.font_size;
    if (!measure.fits(found_side, font_size))
        font_size = largest_fitting_font_size(measure, found_side);
    note.setRect(QRectF(note.rect().topLeft(), QSizeF(found_side, found_side)));
    if (std::abs(font_size - note.font_size) > FONT_CHANGE_EPSILON)
        note.set_font(family, font_size);
    else
        note.update_content();
}
