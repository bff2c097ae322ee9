#include "widgets/tag_pill_bar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int PILL_SIDE_PADDING = 7;
constexpr int PILL_VERTICAL_PADDING = 2;
constexpr qreal PILL_RADIUS = 6;
const QColor PILL_EXCLUDE_TINT{QStringLiteral("#a04030")};

constexpr int MEDIUM_PILL_ICON_SIZE = 42;
// Larger pictures would not fit a planner row, and a mistyped size should not cost a huge pixmap.
constexpr double MAX_PILL_ICON_SIZE = 512;
int current_pill_icon_size = MEDIUM_PILL_ICON_SIZE;

int pill_icon_size_for(const ordered_json& size)
{
    if (size.is_number()) {
        const double pixels = size.get<double>();
        return pixels >= 1 && pixels <= MAX_PILL_ICON_SIZE ? int(std::lround(pixels)) : MEDIUM_PILL_ICON_SIZE;
    }
    const QString name = to_qstring(size);
    if (name == QLatin1String("Small"))
        return 30;
    if (name == QLatin1String("Large"))
        return 60;
    return MEDIUM_PILL_ICON_SIZE;
}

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

void set_pill_icon_size(const ordered_json& size) { current_pill_icon_size = pill_icon_size_for(size); }

QFont pill_font()
{
    QFont font;
    font.setPointSize(9);
    return font;
}

QString tag_tooltip(const QString& tag) { return QStringLiteral("tag: ") + tag; }

QSize measure_pill(const QFontMetrics& metrics, const QString& text)
{
    return {metrics.horizontalAdvance(text) + 2 * PILL_SIDE_PADDING, metrics.height() + 2 * PILL_VERTICAL_PADDING};
}

void paint_pill(QPainter& painter, const QRect& rect, const QString& text, const QColor& tint,
                const QColor& text_colour, PillKind kind)
{
    const bool excluded = kind == PillKind::Exclude;
    QColor fill = excluded ? PILL_EXCLUDE_TINT : tint;
    fill.setAlpha(60);
    QColor outline = fill;
    outline.setAlpha(200);
    painter.save();
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), PILL_RADIUS, PILL_RADIUS);
    painter.setPen(excluded ? PILL_EXCLUDE_TINT.lighter(150) : text_colour);
    painter.drawText(rect.adjusted(PILL_SIDE_PADDING, 0, -PILL_SIDE_PADDING, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    painter.restore();
}

TagPillBar::TagPillBar(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(pill_font());
}

void TagPillBar::set_tags(const QStringList& tags)
{
    QStringList cleaned = without_repeats(tags);
    if (cleaned == tags_)
        return;
    tags_ = std::move(cleaned);
    updateGeometry();
    update();
}

void TagPillBar::set_palette(const QColor& tint, const QColor& text)
{
    tint_ = tint;
    text_ = text;
    update();
}

QList<QRect> TagPillBar::_layout(int width) const
{
    const QFontMetrics metrics(font());
    QList<QRect> places;
    int x = 0;
    int y = 0;
    int line_height = 0;
    for (const QString& tag : tags_) {
        const QSize size = measure_pill(metrics, tag);
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += line_height + TAG_PILL_GAP;
            line_height = 0;
        }
        places.append(QRect(QPoint(x, y), QSize(std::min(size.width(), std::max(1, width)), size.height())));
        x += size.width() + TAG_PILL_GAP;
        line_height = std::max(line_height, size.height());
    }
    return places;
}

int TagPillBar::heightForWidth(int width) const
{
    const QList<QRect> places = _layout(width);
    return places.isEmpty() ? 0 : places.last().bottom() + 1;
}

QSize TagPillBar::sizeHint() const { return {width(), heightForWidth(std::max(1, width()))}; }

void TagPillBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> places = _layout(width());
    for (qsizetype i = 0; i < places.size(); ++i)
        paint_pill(painter, places[i], tags_[i], tint_, text_);
}

bool TagPillBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QList<QRect> places = _layout(width());
    for (qsizetype i = 0; i < places.size(); ++i)
        if (places[i].contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tag_tooltip(tags_[i]), this);
            return true;
        }
    QToolTip::hideText();
    event->ignore();
    return true;
}

#include "moc_tag_pill_bar.cpp"
