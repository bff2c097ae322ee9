/*
 * Lays out tags as wrapped rows of pills, paints them and lets the user hover over and click them.
 * _layout() computes the rectangles for both the height and the painting, asking tag_links() which
 * tags get a picture. Painting also records each rectangle with its tag in hits_, and the cursor,
 * click and tooltip handlers look tags up there, so they answer for what was last painted. The
 * icon size is shared by all bars, while tags and colours belong to each bar.
 */
#include "widgets/tag_pill_bar.h"

#include "widgets/tag_links.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr qreal PILL_RADIUS = 6;
constexpr int PILL_BG_ALPHA = 60;
const QColor PILL_EXCLUDE_TINT{QStringLiteral("#a04030")};

// Larger pictures would not fit a planner row, and a mistyped size should not cost a huge pixmap.
constexpr double MAX_PILL_ICON_SIZE = 512;
int current_pill_icon_size = MEDIUM_PILL_ICON_SIZE;

// Turns a setting, either a number or a size name, into pixels. Anything unrecognised gives the
// medium size.
int pill_icon_size_for(const ordered_json& size)
{
    if (size.is_number()) {
        const double pixels = size.get<double>();
        // The range is tested before rounding, so 44.6 gives 45, while 0.6 is refused although it
        // would round to 1. NaN fails both comparisons and gives the medium size too.
        return pixels >= 1 && pixels <= MAX_PILL_ICON_SIZE ? int(std::lround(pixels)) : MEDIUM_PILL_ICON_SIZE;
    }
    const QString name = to_qstring(size);
    if (name == QLatin1String("Small"))
        return 30;
    if (name == QLatin1String("Large"))
        return 60;
    return MEDIUM_PILL_ICON_SIZE;
}

// Drops empty tags and later repeats, keeping the order of first appearance: a, b, a gives a, b.
// Tags that differ only in case stay separate.
QStringList without_repeats(const QStringList& tags)
{
    QStringList kept;
    for (const QString& tag : tags)
        if (!tag.isEmpty() && !kept.contains(tag))
            kept.append(tag);
    return kept;
}

}  // namespace

QStringList collect_scene_tags(const Scene& scene)
{
    QStringList tags;
    for (const auto& card : scene.cards)
        tags += card->tags;
    return without_repeats(tags);
}

int pill_icon_size() { return current_pill_icon_size; }

void set_pill_icon_size(const ordered_json& size)
{
    current_pill_icon_size = pill_icon_size_for(size);
    // Cached pictures were made for the old size, so they are dropped with it.
    tag_links().clear_pixmap_cache();
}

QFont pill_font()
{
    QFont font;
    font.setPointSize(PILL_FONT_SIZE);
    return font;
}

// An icon pill is a square that depends only on the icon size; text and metrics count only for
// text pills.
QSize measure_pill(const QFontMetrics& metrics, const QString& text, bool has_icon, int icon_size)
{
    if (has_icon)
        return {icon_size + 2 * PILL_ICON_PADDING, icon_size + 2 * PILL_ICON_PADDING};
    return {metrics.horizontalAdvance(text) + 2 * PILL_PADDING_X, metrics.height() + 2 * PILL_PADDING_Y};
}

void paint_pill(QPainter& painter, const QRect& rect, PillKind kind, const QString& text, const QPixmap& picture,
                const QColor& tint, const QColor& text_colour)
{
    // A picture replaces the whole pill, with no background or outline. A null picture leads to
    // the text pill below, whatever the reason it is null.
    if (!picture.isNull()) {
        // The size in logical pixels is used for centring, because on a high-density screen the
        // pixmap holds more device pixels than it covers.
        const QSize shown = picture.deviceIndependentSize().toSize();
        painter.drawPixmap(rect.x() + (rect.width() - shown.width()) / 2,
                           rect.y() + (rect.height() - shown.height()) / 2, picture);
        return;
    }
    const bool excluded = kind == PillKind::Exclude;
    QColor fill = excluded ? PILL_EXCLUDE_TINT : tint;
    fill.setAlpha(PILL_BG_ALPHA);
    QColor outline = fill;
    // The outline is the fill's colour at a higher opacity, 200 against 60, so the edge stands out
    // from the faint background.
    outline.setAlpha(200);
    painter.save();
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    // Moving each edge in by half a pixel centres the one-pixel pen on whole pixels, which keeps
    // the outline sharp and inside the rectangle.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), PILL_RADIUS, PILL_RADIUS);
    painter.setPen(excluded ? PILL_EXCLUDE_TINT.lighter(150) : text_colour);
    painter.drawText(rect.adjusted(PILL_PADDING_X, 0, -PILL_PADDING_X, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

TagPillBar::TagPillBar(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth(), and wrapped rows would get
    // no extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(pill_font());
    // Move events must arrive with no button pressed for the cursor to change on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void TagPillBar::set_tags(const QStringList& tags)
{
    QStringList cleaned = without_repeats(tags);
    // Compared after cleaning, so a list that differs only in repeats or empty tags causes no new
    // layout or repaint.
    if (cleaned == tags_)
        return;
    tags_ = std::move(cleaned);
    // New tags can change the number of rows, so the parent layout has to ask for the height
    // again; colours alone need only a repaint.
    updateGeometry();
    update();
}

void TagPillBar::set_palette(const QColor& tint, const QColor& text)
{
    tint_ = tint;
    text_ = text;
    update();
}

// Places the pills left to right, in the order of tags_, and adds one entry per tag. paintEvent()
// relies on this to pair pill i with tags_[i].
TagPillBar::Layout TagPillBar::_layout(int width) const
{
    const QFontMetrics metrics(font());
    TagLinks& links = tag_links();
    Layout layout;
    const int right_limit = width - HORIZONTAL_MARGIN;
    int x = HORIZONTAL_MARGIN;
    int y = VERTICAL_MARGIN;
    int row_height = 0;
    for (const QString& tag : tags_) {
        const bool icon = links.tag_has_icon(tag);
        const QSize size = measure_pill(metrics, icon ? QString() : tag, icon, pill_icon_size());
        // The first pill of a row is never wrapped, so one wider than the bar stays on its row and
        // runs past the limit instead of leaving an empty row above it.
        if (x > HORIZONTAL_MARGIN && x + size.width() > right_limit) {
            x = HORIZONTAL_MARGIN;
            y += row_height + PILL_ROW_SPACING;
            row_height = 0;
        }
        layout.pills.append({QRect(QPoint(x, y), size), icon});
        x += size.width() + PILL_GAP;
        // Icon and text pills can share a row, so the next row starts below the tallest of them.
        row_height = std::max(row_height, size.height());
    }
    // With no tags the bar keeps the height of one text row instead of collapsing.
    layout.height = layout.pills.isEmpty() ? minimumSizeHint().height() : y + row_height + 2 * VERTICAL_MARGIN;
    return layout;
}

int TagPillBar::heightForWidth(int width) const { return _layout(width).height; }

QSize TagPillBar::sizeHint() const { return {220, heightForWidth(220)}; }

QSize TagPillBar::minimumSizeHint() const
{
    return {40, QFontMetrics(pill_font()).height() + 2 * PILL_PADDING_Y + 2 * VERTICAL_MARGIN};
}

QString TagPillBar::tag_at(const QPoint& pos) const
{
    for (const auto& [rect, tag] : hits_)
        if (rect.contains(pos))
            return tag;
    return {};
}

void TagPillBar::paintEvent(QPaintEvent*)
{
    // Cleared before the early return, so a bar that has lost its tags leaves no clickable places
    // behind.
    hits_.clear();
    if (tags_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout layout = _layout(width());
    for (qsizetype i = 0; i < layout.pills.size(); ++i) {
        const Pill& pill = layout.pills[i];
        // The size passed here must be the one _layout() measured with, or the picture would not
        // match its rectangle.
        const QPixmap picture = pill.icon ? tag_links().get_tag_pixmap(tags_[i], pill_icon_size()) : QPixmap();
        paint_pill(painter, pill.rect, PillKind::Plain, tags_[i], picture, tint_, text_);
        hits_.append({pill.rect, tags_[i]});
    }
}

void TagPillBar::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(tag_at(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void TagPillBar::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are treated like a click between pills, and both go to the base class.
    const QString tag = event->button() == Qt::LeftButton ? tag_at(event->position().toPoint()) : QString();
    if (tag.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The click is accepted whether or not the jump succeeds, so it does not reach the parent as
    // well.
    tag_links().navigate_to_tag(tag);
    event->accept();
}

void TagPillBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

bool TagPillBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const QString tag = tag_at(help->pos()); !tag.isEmpty()) {
        QToolTip::showText(help->globalPos(), tag_links().get_tag_tooltip(tag), this);
    } else {
        QToolTip::hideText();
        // Ignoring the event between pills lets a parent widget show its own tooltip there.
        event->ignore();
    }
    return true;
}

#include "moc_tag_pill_bar.cpp"
