#include "publishing/publisher_preview_pane.h"

#include "model/paper_sizes.h"
#include "widgets/ctrl_wheel_zoom_filter.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

constexpr QSize FIRST_PAGE_SIZE(816, 1056);
constexpr int PAGE_FIELD_WIDTH = 50;
constexpr int HINT_LINES_ACROSS = 36;
constexpr int HINT_LINES_DOWN = 24;
// A step lands on the next zoom up or down, not on one within this of the scale shown.
constexpr double SAME_ZOOM = 0.005;

// Within a fiftieth either way.
bool same_size(QSizeF a, QSizeF b)
{
    constexpr double TOLERANCE = 0.02;
    return qAbs(a.width() - b.width()) <= TOLERANCE * b.width() && qAbs(a.height() - b.height()) <= TOLERANCE * b.height();
}

const QColor SUMMARY_TEXT(0x33, 0x33, 0x33);

// Keeps the point at the middle of the view in the middle when the page's scale changes by `ratio`.
void keep_middle(QScrollBar& bar, int view_length, double ratio)
{
    const double middle = bar.value() + view_length / 2.0;
    bar.setValue(qRound(middle * ratio - view_length / 2.0));
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QScrollArea(parent), page_size_(FIRST_PAGE_SIZE)
{
    setObjectName(QStringLiteral("publisher_preview"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    // Always there, so that a page fitted to the width never makes room for it and refits: a page
    // about as tall as the pane would otherwise flicker between two widths.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setStyleSheet(QStringLiteral("QScrollArea#publisher_preview { background: #f0f0f0; }"));
    viewport()->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
    page_label_ = new QLabel(tr("Generating preview..."));
    page_label_->setObjectName(QStringLiteral("publisher_page_label"));
    page_label_->setAlignment(Qt::AlignCenter);
    page_label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #aaa;"));
    setWidget(page_label_);
    _lay_out_page();
    viewport()->installEventFilter(new CtrlWheelZoomFilter([this](int steps, QPointF) { zoom_by_steps(steps); }, this));
    settle_timer_.set_single_shot(true);
    settle_timer_.set_interval(SCALE_SETTLE_MS);
    connect(&settle_timer_, &ClockTimer::timeout, this, [this] {
        settled_scale_ = scale();
        emit scale_settled();
    });
}

void PreviewPane::show_placeholder_page(const QString& paper_label, const QString& message)
{
    _leave_summary();
    const auto paper = _PAPER_BY_LABEL.constFind(paper_label);
    page_size_ = paper != _PAPER_BY_LABEL.cend() ? QSize(paper->width_px, paper->height_px) : FIRST_PAGE_SIZE;
    page_ = QPixmap();
    page_label_->setPixmap(QPixmap());
    page_label_->setAlignment(Qt::AlignCenter);
    page_label_->setWordWrap(true);
    page_label_->setStyleSheet(
        QStringLiteral("background: white; border: 1px solid #aaa; color: #737373; font-size: 16px;"));
    page_label_->setText(message);
    _lay_out_page();
}

void PreviewPane::show_page(const QPixmap& page, double drawn_scale)
{
    // A page measures a pixel or so apart at each scale it is drawn at: the same page keeps its
    // size, else the fitted scale would follow the rounding and ask for yet another drawing.
    _leave_summary();
    const QSizeF drawn = page.deviceIndependentSize() / drawn_scale;
    if (!same_size(drawn, page_size_))
        page_size_ = drawn.toSize();
    page_ = page;
    page_label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #aaa;"));
    _lay_out_page();
}

void PreviewPane::show_summary(const QString& html)
{
    // A summary drawn again keeps the place the writer scrolled to; one replacing a page starts at its top.
    const bool replacing_page = !summary_;
    if (replacing_page) {
        setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        page_label_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        page_label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    } else if (html == summary_html_) {
        return;
    }
    page_ = QPixmap();
    // A document made afresh: one filled again updates its old layout as the text goes in, which
    // took longer than laying the new text out once.
    delete summary_;
    summary_ = new QTextDocument(this);
    summary_->setDocumentMargin(0);
    summary_->setDefaultFont(page_label_->font());
    summary_->setHtml(html);
    summary_html_ = html;
    page_label_->setAccessibleDescription(summary_->toPlainText());
    _lay_out_summary();
    if (replacing_page) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
}

QString PreviewPane::summary_text() const { return summary_ ? summary_->toPlainText() : QString(); }

void PreviewPane::_lay_out_summary()
{
    constexpr int BELOW_TEXT = 20;
    constexpr int LEAST_HEIGHT = 120;
    // Narrower than its column when the pane is: the text wraps rather than running off the side.
    const int width = std::min(SUMMARY_WIDTH, viewport()->width());
    summary_->setTextWidth(width);
    const QSize size(width, std::max(qCeil(summary_->size().height()) + BELOW_TEXT, LEAST_HEIGHT));
    const qreal ratio = devicePixelRatioF();
    QPixmap drawn((QSizeF(size) * ratio).toSize());
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    // Dark text on the pane's light ground in either theme, list markers included.
    context.palette.setColor(QPalette::Text, SUMMARY_TEXT);
    summary_->documentLayout()->draw(&painter, context);
    painter.end();
    page_label_->setFixedSize(size);
    page_label_->setPixmap(drawn);
}

void PreviewPane::_leave_summary()
{
    if (!summary_)
        return;
    delete std::exchange(summary_, nullptr);
    summary_html_.clear();
    page_label_->setAccessibleDescription({});
    setAlignment(Qt::AlignCenter);
}

double PreviewPane::scale() const
{
    if (zoom_)
        return *zoom_;
    // As wide as the pane, however wide that is, but never too small to read.
    const int room = viewport()->width() - 2 * FIT_MARGIN;
    return page_size_.width() > 0 ? std::max(double(room) / page_size_.width(), ZOOM_STEPS.front()) : 1.0;
}

QSize PreviewPane::sizeHint() const
{
    // What a scroll area asks for around a page larger than this.
    const int line = fontMetrics().height();
    return QSize(HINT_LINES_ACROSS * line, HINT_LINES_DOWN * line) + 2 * QSize(frameWidth(), frameWidth());
}

void PreviewPane::set_zoom(std::optional<double> zoom)
{
    const double before = scale();
    zoom_ = zoom ? std::optional(std::clamp(*zoom, ZOOM_STEPS.front(), ZOOM_STEPS.back())) : std::nullopt;
    _lay_out_page();
    keep_middle(*horizontalScrollBar(), viewport()->width(), scale() / before);
    keep_middle(*verticalScrollBar(), viewport()->height(), scale() / before);
    emit zoom_changed();
}

void PreviewPane::zoom_by_steps(int steps)
{
    const double shown = scale();
    double zoom = shown;
    for (; steps > 0; --steps) {
        const auto above = std::find_if(ZOOM_STEPS.cbegin(), ZOOM_STEPS.cend(),
                                        [zoom](double step) { return step > zoom + SAME_ZOOM; });
        if (above == ZOOM_STEPS.cend())
            break;
        zoom = *above;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::find_if(ZOOM_STEPS.crbegin(), ZOOM_STEPS.crend(),
                                        [zoom](double step) { return step < zoom - SAME_ZOOM; });
        if (below == ZOOM_STEPS.crend())
            break;
        zoom = *below;
    }
    if (zoom != shown)
        set_zoom(zoom);
}

void PreviewPane::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (!zoom_)
        _lay_out_page();
}

void PreviewPane::_lay_out_page()
{
    if (summary_) {
        _lay_out_summary();
        return;
    }
    const double shown_scale = scale();
    page_label_->setFixedSize((QSizeF(page_size_) * shown_scale).toSize());
    if (!page_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(page_label_->size()) * ratio).toSize();
        // A drawing made for this size shows pixel for pixel, give or take the rounding of its
        // edges; another is scaled from the page as it came, so repeated zooms never blur it.
        const QSize off = page_.size() - pixels;
        QPixmap shown = qAbs(off.width()) <= 1 && qAbs(off.height()) <= 1
                            ? page_
                            : page_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Set only when it differs: on a pixmap the cache shares, it copies every pixel.
        if (shown.devicePixelRatio() != ratio)
            shown.setDevicePixelRatio(ratio);
        page_label_->setPixmap(shown);
    }
    if (shown_scale != settled_scale_)
        settle_timer_.start();
}

PageNavigation::PageNavigation(PreviewPane& pane, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The separator from the page buttons goes and comes with the navigation.
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    previous_ = new QPushButton(tr("Previous"));
    page_ = new QLabel;
    page_->setObjectName(QStringLiteral("publisher_page_count"));
    next_ = new QPushButton(tr("Next"));
    jump_ = new QLineEdit;
    jump_->setObjectName(QStringLiteral("publisher_page_field"));
    jump_->setFixedWidth(PAGE_FIELD_WIDTH);
    jump_->setAlignment(Qt::AlignCenter);
    jump_->setPlaceholderText(tr("Go"));
    jump_->setToolTip(tr("Type a page number and press Enter to jump there.\nInvalid numbers are ignored."));
    zoom_box_ = new QComboBox;
    zoom_box_->setObjectName(QStringLiteral("publisher_zoom_box"));
    zoom_box_->setToolTip(tr("Zoom of the preview page. Ctrl+=, Ctrl+- and Ctrl+wheel zoom; Ctrl+0 fits the width"));
    zoom_box_->addItem(tr("Fit Width"));
    for (const double zoom : PreviewPane::ZOOM_STEPS)
        zoom_box_->addItem(QStringLiteral("%1%").arg(qRound(zoom * 100)), zoom);
    layout->addWidget(previous_);
    layout->addWidget(page_);
    layout->addWidget(next_);
    layout->addWidget(new QLabel(tr("Go to:")));
    layout->addWidget(jump_);
    layout->addWidget(zoom_box_);
    connect(previous_, &QPushButton::clicked, this, &PageNavigation::previous_requested);
    connect(next_, &QPushButton::clicked, this, &PageNavigation::next_requested);
    connect(jump_, &QLineEdit::returnPressed, this, [this] {
        const QString text = jump_->text();
        jump_->clear();
        emit jump_requested(text);
    });
    connect(zoom_box_, &QComboBox::activated, &pane, [this, &pane](int index) {
        const QVariant zoom = zoom_box_->itemData(index);
        pane.set_zoom(zoom.isValid() ? std::optional(zoom.toDouble()) : std::nullopt);
    });
    connect(&pane, &PreviewPane::zoom_changed, zoom_box_, [this, &pane] {
        const QSignalBlocker blocker(zoom_box_);
        zoom_box_->setCurrentIndex(pane.chosen_zoom() ? zoom_box_->findData(*pane.chosen_zoom()) : 0);
    });
    reset();
}

void PageNavigation::reset()
{
    show_page(1, 1, false);
    jump_->clear();
}

void PageNavigation::show_page(int page, int count, bool document_goes_on)
{
    QString label = tr("Page %1 / %2").arg(page).arg(count);
    if (document_goes_on)
        label += u' ' + tr("(preview)");
    page_->setText(label);
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < count);
    jump_->setEnabled(count > 1);
}

#include "moc_publisher_preview_pane.cpp"
