/*
 * Draws the strip of level icons above the Jotter editor, each over its tab column, with the
 * column stripes behind them. Marks and stripes share one origin, taken from the editor's
 * viewport, so both have to be refreshed together when the editor scrolls or the layout moves.
 * Icons get their final colour when the header is shown, because that depends on the palette.
 */
#include "outline/jotter_column_header.h"

#include "model/asset_folders.h"
#include "outline/jotter_text_edit.h"
#include "platform/qss_generator.h"
#include "platform/svg_tint.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>

namespace {

const QColor ICON_COLOR{QStringLiteral("#666666")};
// Indexed by column, so the order has to match that of the labels passed to the constructor.
const QStringList COLUMN_ICONS{QStringLiteral("icons/book.svg"), QStringLiteral("icons/act.svg"),
                               QStringLiteral("icons/chapter.svg"), QStringLiteral("icons/scene.svg"),
                               QStringLiteral("icons/card-index-dividers.svg")};

}  // namespace

// A null pixmap means the file is absent or is not a valid SVG, and the constructor then shows the
// label's text instead.
QPixmap _render_tinted_svg(const QString& path, int size, const QColor& colour)
{
    const QString file = resolve_asset(path);
    if (!QFileInfo::exists(file) || !QSvgRenderer(file).isValid())
        return {};
    return tinted_svg_pixmap(file, QSize(size, size), colour);
}

JotterColumnHeader::JotterColumnHeader(JotterTextEdit& editor, const QStringList& labels, int tab_px,
                                       const QColor& stripe_color, QWidget* parent)
    : QWidget(parent), editor_(editor), tab_px_(tab_px), stripe_color_(stripe_color)
{
    setFixedHeight(HEADER_HEIGHT);
    for (qsizetype column = 0; column < labels.size(); ++column) {
        auto* mark = new QLabel(this);
        const QPixmap icon = _render_tinted_svg(COLUMN_ICONS.value(column), ICON_SIZE, ICON_COLOR);
        if (icon.isNull()) {
            mark->setText(labels[column]);
            mark->adjustSize();
        } else {
            mark->setPixmap(icon);
            mark->setFixedSize(ICON_SIZE, ICON_SIZE);
        }
        mark->setToolTip(labels[column]);
        marks_.append(mark);
    }
    // Scrolling sideways shifts the text under the header, so the marks are placed again.
    connect(editor_.horizontalScrollBar(), &QScrollBar::valueChanged, this, &JotterColumnHeader::_place_marks);
}

qreal JotterColumnHeader::text_origin() const
{
    // Measured from the editor's viewport wherever the layout put it, so the marks stay over the
    // editor's tab stops whatever its frame.
    const int viewport_x = editor_.viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    // The difference of the two global positions is the viewport's left edge in header
    // coordinates. With the viewport at 130 and the header at 100 that is 30, and an editor origin
    // of 4 gives 34.
    return viewport_x + editor_.text_origin();
}

void JotterColumnHeader::_place_marks()
{
    const qreal origin = text_origin();
    for (qsizetype column = 0; column < marks_.size(); ++column) {
        QLabel* mark = marks_[column];
        // With an origin of 34 and tabs of 40 pixels, column 2 lands at 114. The product is
        // rounded only at the end, so rounding errors do not add up across columns.
        mark->move(qRound(origin + column * tab_px_), (height() - mark->height()) / 2);
    }
    // The stripes are painted from the same origin, so moving the marks alone would leave them
    // behind.
    update();
}

void JotterColumnHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_jotter_stripes(painter, text_origin(), rect(), tab_px_, stripe_color_);
}

void JotterColumnHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _place_marks();
}

void JotterColumnHeader::_tint_marks()
{
    // The grey where it shows on the dialog and on its stripes, else the theme's ink.
    const QColor window = palette().color(QPalette::Window);
    // The stripe colour is laid over the window colour first, so the contrast is judged against
    // what is seen on screen.
    const QColor ink = readable_ink(ICON_COLOR, {window, laid_over(stripe_color_, window)}, READABLE_MARK_CONTRAST);
    for (qsizetype column = 0; column < marks_.size(); ++column)
        if (!marks_[column]->pixmap().isNull())
            marks_[column]->setPixmap(_render_tinted_svg(COLUMN_ICONS.value(column), ICON_SIZE, ink));
}

void JotterColumnHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _tint_marks();
    _place_marks();
    // The editor's viewport takes its final place only once the layouts have settled.
    QTimer::singleShot(0, this, &JotterColumnHeader::_place_marks);
}

#include "moc_jotter_column_header.cpp"
