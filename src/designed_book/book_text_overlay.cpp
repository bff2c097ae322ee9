/*
 * Draws texts onto a one-page PDF whose painter unit is one point. Templates are resolved first
 * and blank ones dropped, so no file is begun when nothing is left; the rest are sorted by z value
 * and painted one after another. Each gets its own text document, laid out against the PDF device
 * at the width of its box, then shifted for its vertical alignment.
 */
#include "designed_book/book_text_overlay.h"

#include "platform/html_escape.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr double POINTS_PER_MM = 72.0 / 25.4;

struct ResolvedText {
    const DtiPlacement* placement = nullptr;
    QString html;
};

// The texts that print anything, lowest z value first (equal values in their order).
QList<ResolvedText> texts_to_draw(const QList<DtiPlacement>& placements, const TemplateResolver& resolve)
{
    QList<ResolvedText> texts;
    for (const DtiPlacement& placement : placements) {
        QString html = resolve(placement.templ);
        if (!html.trimmed().isEmpty())
            texts.append({&placement, std::move(html)});
    }
    // Later texts are painted over earlier ones, so this order decides what lies on top.
    std::stable_sort(texts.begin(), texts.end(), [](const ResolvedText& a, const ResolvedText& b) {
        return a.placement->z_value < b.placement->z_value;
    });
    return texts;
}

// A fully transparent text would print nothing: it prints black, as the designer shows it.
QColor printed_color(const QColor& color) { return color.isValid() && color.alpha() > 0 ? color : QColor(Qt::black); }

Qt::Alignment horizontal_alignment(const QString& align)
{
    if (align == QLatin1String("center") || align == QLatin1String("centre"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    if (align == QLatin1String("justify"))
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// The text laid out as the designer's dynamic text lays it out, `width` points wide, on `device`.
void lay_out(QTextDocument& document, const DtiPlacement& placement, const QString& html, double width,
             QPaintDevice* device)
{
    const QColor color = printed_color(placement.color);
    document.documentLayout()->setPaintDevice(device);  // points, not the screen's pixels
    document.setDocumentMargin(0);
    QFont font(placement.font_family);
    // A size of 0 or less keeps the font's own default, which the letter spacing and the body
    // style below then use too.
    if (placement.font_size > 0)
        font.setPointSizeF(placement.font_size);
    // The spacing is a factor of the size, so the size has to be set first: 0.1 at 12 points adds
    // 1.2 points between letters.
    if (placement.char_spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, placement.char_spacing * font.pointSizeF());
    document.setDefaultFont(font);
    // A default style sheet affects only HTML set after it, so it must come before setHtml.
    document.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color.name(QColor::HexRgb)));
    QTextOption option = document.defaultTextOption();
    option.setAlignment(horizontal_alignment(placement.h_align) | Qt::AlignTop);
    document.setDefaultTextOption(option);
    document.setTextWidth(width);
    // The text is joined on after arg has run; a "%1" inside it would otherwise be taken for a
    // placeholder.
    document.setHtml(
        QStringLiteral("<html><body style=\"font-family:'%1'; font-size:%2pt; color:%3; margin:0; padding:0\">")
            .arg(html_escape(placement.font_family, HtmlEscapeMode::Quotes), QString::number(font.pointSizeF()),
                 color.name(QColor::HexRgb))
        + html + QStringLiteral("</body></html>"));
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat foreground;
    foreground.setForeground(color);  // the style sheet has no alpha; this has
    cursor.mergeCharFormat(foreground);
    // Proportional height is given in percent: 1.5 becomes 150.
    if (placement.line_spacing != 1.0) {
        QTextBlockFormat spacing;
        spacing.setLineHeight(placement.line_spacing * 100.0, QTextBlockFormat::ProportionalHeight);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(spacing);
        }
    }
}

double vertical_offset(const QString& align, double box_height, double text_height)
{
    double offset = 0.0;
    if (align == QLatin1String("center") || align == QLatin1String("centre"))
        offset = (box_height - text_height) / 2;
    else if (align == QLatin1String("bottom"))
        offset = box_height - text_height;
    // Text taller than its box starts at the top and runs over the bottom: a text of 130 centred
    // in a box of 100 would give -15, so 0. A text of 40 gives 30 when centred and 60 at the
    // bottom.
    return std::max(offset, 0.0);
}

void draw_text(QPainter& painter, const DtiPlacement& placement, const QString& html)
{
    const QRectF box(placement.box_mm.x() * POINTS_PER_MM, placement.box_mm.y() * POINTS_PER_MM,
                     placement.box_mm.width() * POINTS_PER_MM, placement.box_mm.height() * POINTS_PER_MM);
    QTextDocument document;
    lay_out(document, placement, html, box.width(), painter.device());
    const double text_height = document.size().height();
    // Without the save and restore, each text's shift would add to the next one's.
    painter.save();
    painter.translate(box.left(), box.top() + vertical_offset(placement.v_align, box.height(), text_height));
    // drawContents clips to this rectangle; taking the larger height keeps an overflowing text
    // from being cut off at the box.
    document.drawContents(&painter, QRectF(0, 0, box.width(), std::max(text_height, box.height())));
    painter.restore();
}

}  // namespace

bool _generate_dti_overlay(const QString& path, QSizeF page_mm, const QList<DtiPlacement>& placements,
                           const TemplateResolver& resolve)
{
    const QList<ResolvedText> texts = texts_to_draw(placements, resolve);
    if (texts.isEmpty())
        return false;
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, which POINTS_PER_MM and the layout count
    // on.
    writer.setResolution(72);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    // ExactMatch keeps Qt from replacing the size with a near standard one, and zero margins put
    // the painter's origin at the page's corner.
    writer.setPageLayout(
        QPageLayout(QPageSize(page_mm, QPageSize::Millimeter, QStringLiteral("dti_overlay"), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Torvel"));
    writer.setTitle(QStringLiteral("DTI overlay"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("cannot write the dynamic-text overlay " + path.toStdString());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (const ResolvedText& text : texts)
        draw_text(painter, *text.placement, text.html);
    // Ending the painter completes the PDF, so the file is finished when the caller gets true.
    painter.end();
    return true;
}
