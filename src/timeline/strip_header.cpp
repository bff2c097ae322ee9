/*
 * Draws a strip's header and works out how tall it has to be. One layout routine wraps the
 * filter's pills into rows, and painting, hit testing and the height calculation all go through
 * it, so a pill is clickable just where it is drawn. Height depends on width: the header remembers
 * the width it last computed a height for, and a resize away from that width queues a single
 * recompute by the timeline. The parsed filter is a cached copy of the strip's tags and must be
 * refreshed when they change, while the name and the collapsed state are read directly from the
 * strip.
 */
#include "timeline/strip_header.h"

#include "model/color_tables.h"
#include "timeline/timeline_widget.h"
#include "timeline/timeline_window.h"
#include "widgets/tag_links.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int HEADER_ACCENT_WIDTH = 4;
constexpr int NAME_TOP = 6;
constexpr int NAME_BLOCK_EXTRA = 4;
constexpr int PILL_ROW_GAP = 4;
constexpr int PILLS_BELOW_NAME = 4;
constexpr int PILLS_RIGHT_MARGIN = 6;
constexpr int LABEL_EXTRA = 4;
constexpr int BOTTOM_PADDING = 3;
constexpr int COLLAPSED_MIN_ROW = 20;
constexpr int BUTTON_TOP = 4;
constexpr int CHEVRON_SIDE = 14;
// Width changes of up to this many pixels do not trigger a new height calculation.
constexpr int RELAYOUT_TOLERANCE = 2;
const QColor TOP_HIGHLIGHT(255, 255, 255, 22);
const QColor BOTTOM_LINE(0, 0, 0, 90);
const QString BUTTON_STYLE =
    QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 4px; }"
                   "QToolButton:hover { background: rgba(255,255,255,32); }"
                   "QToolButton:pressed { background: rgba(0,0,0,40); }");

QFont name_font()
{
    QFont font;
    font.setPointSize(11);
    font.setBold(true);
    return font;
}

// Greedy word wrapping into at most `max_lines`; a word wider than the width is a line of its
// own, elided; the last line takes the rest of the words, elided.
QStringList wrapped_lines(const QString& text, const QFontMetrics& metrics, int width, int max_lines)
{
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
    // Text that fits is returned as it stands, with its spacing and even when empty. Longer text
    // is split at spaces, and runs of spaces shrink to one.
    if (fits(text))
        return {text};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString current;
    qsizetype next = 0;
    for (; next < words.size(); ++next) {
        const QString& word = words[next];
        const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (fits(joined)) {
            current = joined;
            continue;
        }
        // The line collected so far is closed first, so a word too wide for any line starts on a
        // fresh one.
        if (!current.isEmpty())
            lines.append(std::exchange(current, QString()));
        // Leaves without using up the word, so `next` still points at it and it becomes part of
        // the rest.
        if (lines.size() == max_lines)
            break;
        if (fits(word))
            current = word;
        else
            lines.append(metrics.elidedText(word, Qt::ElideRight, width));
    }
    if (!current.isEmpty() && lines.size() < max_lines)
        lines.append(std::exchange(current, QString()));
    QStringList rest = words.mid(next);
    if (!current.isEmpty())
        rest.prepend(current);
    // With room for 10 equal characters and two lines, "red green blue black pink" gives "red
    // green" and "blue black", and "pink" is left over. The last line becomes "blue black pink",
    // elided to "blue blac…".
    if (!rest.isEmpty() && !lines.isEmpty())
        lines.last() =
            metrics.elidedText(lines.last() + QLatin1Char(' ') + rest.join(QLatin1Char(' ')), Qt::ElideRight, width);
    return lines;
}

}  // namespace

// Anything other than "down" or "up" gives the chevron pointing right. The points are fractions of
// the side, cut to whole pixels: "down" runs through (3, 5), (7, 10) and (10, 5).
QIcon chevron_icon(const QString& direction, const QColor& colour)
{
    constexpr double s = CHEVRON_SIDE;
    constexpr double m = 0.28 * s;
    QList<QPointF> points;
    if (direction == QLatin1String("down"))
        points = {{m, 0.4 * s}, {s / 2, s - m}, {s - m, 0.4 * s}};
    else if (direction == QLatin1String("up"))
        points = {{m, s - 0.4 * s}, {s / 2, m}, {s - m, s - 0.4 * s}};
    else
        points = {{0.4 * s, m}, {s - m, s / 2}, {0.4 * s, s - m}};
    QPixmap pixmap(CHEVRON_SIDE, CHEVRON_SIDE);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPolygon polyline;
    for (const QPointF& point : points)
        polyline << QPoint(int(point.x()), int(point.y()));
    painter.drawPolyline(polyline);
    return QIcon(pixmap);
}

// The filter is parsed from the member `strip`, as the parameter has been moved from by then; this
// relies on `strip` being declared before `filter_`. The buttons are created in the initialiser
// list too, so _make_button may use the widget base but not members that are set later.
StripHeader::StripHeader(std::shared_ptr<Strip> strip_, TimelineWidget& timeline, QWidget* parent)
    : QWidget(parent), strip(std::move(strip_)), timeline_(timeline), filter_(parse_strip_filter(strip->tags)),
      name_font_(name_font()), collapse_button_(_make_button(tr("Collapse / expand"))),
      up_button_(_make_button(tr("Move strip up"))), down_button_(_make_button(tr("Move strip down")))
{
    setMinimumWidth(MIN_HEADER_WIDTH);
    // Move events must arrive with no button held for the cursor to change over pills.
    setMouseTracking(true);
    connect(collapse_button_, &QToolButton::clicked, this, &StripHeader::toggle);
    connect(up_button_, &QToolButton::clicked, this, [this] { timeline_.move_strip_up(strip); });
    connect(down_button_, &QToolButton::clicked, this, [this] { timeline_.move_strip_down(strip); });
    // Sets icons on all three buttons, so it has to wait until they exist.
    _update_chevron();
    // The collapse button has a fixed place; the two move buttons depend on the width and are
    // placed in resizeEvent.
    collapse_button_->move(2 * HEADER_ACCENT_WIDTH, BUTTON_TOP);
}

// Updates the filter, the icons and the picture, but not the row's height, which it leaves to the
// caller.
void StripHeader::refresh()
{
    filter_ = parse_strip_filter(strip->tags);
    _update_chevron();
    update();
}

QToolButton* StripHeader::_make_button(const QString& tooltip)
{
    auto* button = new QToolButton(this);
    button->setFixedSize(BUTTON_SIDE, BUTTON_SIDE);
    button->setIconSize(QSize(CHEVRON_SIDE, CHEVRON_SIDE));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(BUTTON_STYLE);
    return button;
}

QColor StripHeader::_text_colour() const { return QColor(QLatin1String(timeline_.strip_theme(*strip).text)); }

void StripHeader::_update_chevron()
{
    const QColor text = _text_colour();
    collapse_button_->setIcon(chevron_icon(strip->collapsed ? QStringLiteral("right") : QStringLiteral("down"), text));
    up_button_->setIcon(chevron_icon(QStringLiteral("up"), text));
    down_button_->setIcon(chevron_icon(QStringLiteral("down"), text));
}

void StripHeader::toggle()
{
    // The timeline goes first, as the chevron is chosen from the strip's collapsed flag.
    timeline_.toggle_strip_collapsed(strip);
    _update_chevron();
}

// The timeline can ask for a height before the header was ever resized; the fallback width stands
// in until then.
int StripHeader::_layout_width() const { return laid_out_width_ > 0 ? laid_out_width_ : FALLBACK_HEADER_WIDTH; }

// At the fallback width this leaves 182 - 36 - 54 = 92 pixels. The floor of 20 keeps wrapping and
// eliding workable in a very narrow header.
int StripHeader::_name_width() const { return std::max(20, _layout_width() - NAME_LEFT - BUTTON_AREA_WIDTH); }

QStringList StripHeader::name_lines() const
{
    const QFontMetrics metrics(name_font_);
    if (strip->collapsed)
        return {metrics.elidedText(strip->name, Qt::ElideRight, _name_width())};
    return wrapped_lines(strip->name, metrics, _name_width(), MAX_NAME_LINES);
}

int StripHeader::_name_block_height() const
{
    const QFontMetrics metrics(name_font_);
    // The rectangle's height is merely large enough not to limit the wrapping.
    const QRect box = metrics.boundingRect(QRect(0, 0, _name_width(), 100000), Qt::TextWordWrap, strip->name);
    // An empty name still takes one line. A box 36 high with lines of 18 counts as two, so the
    // block is 2 * 18 + 4 = 40 high.
    const int lines = std::clamp(int(std::ceil(double(box.height()) / metrics.height())), 1, MAX_NAME_LINES);
    return lines * metrics.height() + NAME_BLOCK_EXTRA;
}

// Places labels and pills from left to right, starting a new row when the next item would pass the
// right margin. It is computed afresh on each call from the filter, the name and the width, so
// there is no stored layout to invalidate.
StripHeader::PillLayout StripHeader::_pill_layout() const
{
    PillLayout layout;
    const QFontMetrics metrics(pill_font());
    const int x0 = NAME_LEFT;
    // A width that leaves 20 pixels or less beside the left indent is replaced by the fallback, as
    // pills could not be laid out in it.
    const int width = _layout_width() <= x0 + 20 ? FALLBACK_HEADER_WIDTH : _layout_width();
    const int row_end = width - PILLS_RIGHT_MARGIN;
    int y = NAME_TOP + _name_block_height() + PILLS_BELOW_NAME;
    const std::pair<QString, std::pair<const QStringList*, PillKind>> groups[] = {
        {tr("Any:"), {&filter_.any_of, PillKind::Any}},
        {tr("All:"), {&filter_.at_least, PillKind::All}},
        {tr("Not:"), {&filter_.exclude, PillKind::Exclude}},
    };
    // No tags at all: a single line of text takes the place of the pills and sets the height.
    if (filter_.is_empty()) {
        layout.shows_all_cards = true;
        const int text_height = metrics.height() + 2;
        layout.labels.append({QRect(x0, y, row_end - x0, text_height), tr("Showing All Cards")});
        layout.bottom = y + text_height + BOTTOM_PADDING;
        return layout;
    }
    TagLinks& links = tag_links();
    const auto has_icon = [&links](const QString& tag) { return links.tag_has_icon(tag); };
    const bool any_icon = std::ranges::any_of(filter_.any_of, has_icon)
                          || std::ranges::any_of(filter_.at_least, has_icon)
                          || std::ranges::any_of(filter_.exclude, has_icon);
    const int icon_size = pill_icon_size();
    // One tag with an icon can raise the height of every row, which keeps the rows evenly spaced.
    const int row_height = std::max(metrics.height() + 4, any_icon ? icon_size + 2 * PILL_ICON_PADDING : 0);
    const auto pill_size = [&](const QString& tag) {
        const bool icon = has_icon(tag);
        // A tag with an icon is measured without its text, as its pill shows the picture instead.
        return measure_pill(metrics, icon ? QString() : tag, icon, icon_size);
    };
    int x = x0;
    const auto new_row = [&] {
        x = x0;
        y += row_height + PILL_ROW_GAP;
    };
    for (const auto& [label, group] : groups) {
        const QStringList& tags = *group.first;
        if (tags.isEmpty())
            continue;
        const int label_width = metrics.horizontalAdvance(label) + LABEL_EXTRA;
        // The label is measured together with its first pill, so it is not left alone at the end
        // of a row that already has content.
        if (x > x0 && x + label_width + pill_size(tags.first()).width() > row_end)
            new_row();
        layout.labels.append({QRect(x, y, label_width, row_height), label});
        x += label_width;
        for (const QString& tag : tags) {
            const QSize size = pill_size(tag);
            // At the fallback width rows end at 176: a pill 50 wide at x 130 would reach 180, so
            // it moves to x 36 in the next row. The check against x0 lets a pill wider than a
            // whole row stay at the start of one instead of adding an empty row.
            if (x > x0 && x + size.width() > row_end)
                new_row();
            // Pills lower than the row are centred in it.
            layout.pills.append({QRect(QPoint(x, y + (row_height - size.height()) / 2), size), tag, group.second});
            x += size.width() + PILL_GAP;
        }
        // A second gap sets the groups apart from each other.
        x += PILL_GAP;
    }
    layout.bottom = y + row_height + 4 + BOTTOM_PADDING;
    return layout;
}

QList<StripHeader::PlacedPill> StripHeader::placed_pills() const
{
    return strip->collapsed ? QList<PlacedPill>() : _pill_layout().pills;
}

QList<std::pair<QRect, QString>> StripHeader::placed_labels() const
{
    return strip->collapsed ? QList<std::pair<QRect, QString>>() : _pill_layout().labels;
}

// Records the width it used, which resizeEvent compares against to decide whether the height is
// out of date. This is why the method is not const.
int StripHeader::_required_height()
{
    width_for_height_ = _layout_width();
    return _pill_layout().bottom;
}

int StripHeader::_collapsed_height() const
{
    // With a name font 18 high this is 6 + 22 + 3 = 31; the minimum row applies to fonts lower
    // than 16.
    return NAME_TOP + std::max(QFontMetrics(name_font_).height() + 4, COLLAPSED_MIN_ROW) + BOTTOM_PADDING;
}

// Lays out the pills again for each query. While the strip is collapsed there are none, so the
// result is empty everywhere.
QString StripHeader::pill_tag_at(const QPoint& pos) const
{
    for (const PlacedPill& pill : placed_pills())
        if (pill.rect.contains(pos))
            return pill.tag;
    return {};
}

void StripHeader::paintEvent(QPaintEvent*)
{
    const TimeTheme& theme = timeline_.strip_theme(*strip);
    const QColor text = _text_colour();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QLatin1String(theme.header_bg)));
    painter.fillRect(QRect(0, 0, HEADER_ACCENT_WIDTH, height()), QColor(QLatin1String(theme.grid_lines)));
    painter.fillRect(QRect(0, 0, width(), 1), TOP_HIGHLIGHT);
    painter.fillRect(QRect(0, height() - 1, width(), 1), BOTTOM_LINE);

    painter.setFont(name_font_);
    painter.setPen(text);
    const QFontMetrics metrics(name_font_);
    const QStringList lines = name_lines();
    // A collapsed row has space for the name alone, so the filter is not drawn.
    if (strip->collapsed) {
        const int row = metrics.height() + 4;
        painter.drawText(QRect(NAME_LEFT, NAME_TOP, _name_width(), row), Qt::AlignVCenter | Qt::AlignLeft,
                         lines.value(0));
        return;
    }
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(NAME_LEFT, NAME_TOP + i * metrics.height(), _name_width(), metrics.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, lines[i]);

    const PillLayout layout = _pill_layout();
    painter.setFont(pill_font());
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [box, label] : layout.labels)
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, label);
    const QColor tint(QLatin1String(theme.grid_lines));
    TagLinks& links = tag_links();
    for (const PlacedPill& pill : layout.pills) {
        // Pills without an icon get a null pixmap.
        const QPixmap picture =
            links.tag_has_icon(pill.tag) ? links.get_tag_pixmap(pill.tag, pill_icon_size()) : QPixmap();
        paint_pill(painter, pill.rect, pill.kind, pill.tag, picture, tint, text);
    }
}

void StripHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Must be set before the recompute below, as every layout method takes its width from here.
    laid_out_width_ = width();
    // The buttons are 22 wide, so they sit 2 pixels apart and 6 from the right edge, within the
    // area _name_width keeps free.
    down_button_->move(width() - 28, BUTTON_TOP);
    up_button_->move(width() - 28 - 24, BUTTON_TOP);
    // The flag is exchanged last, so it is set only when a recompute is really needed, and a
    // second resize before the timer fires queues nothing more. With a height computed at 182, a
    // width of 184 is ignored and 185 queues one.
    if (strip->collapsed || std::abs(width() - width_for_height_) <= RELAYOUT_TOLERANCE
        || std::exchange(relayout_queued_, true))
        return;
    // Runs once control is back in the event loop, so the row is not laid out again from inside
    // its own resize. With `this` as context the call is dropped if the header is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so a resize caused by the recompute can queue another.
        relayout_queued_ = false;
        timeline_.recompute_strip(strip);
    });
}

void StripHeader::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(pill_tag_at(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void StripHeader::mousePressEvent(QMouseEvent* event)
{
    // Other buttons count as missing the pills, so they take the base class's path.
    const QString tag = event->button() == Qt::LeftButton ? pill_tag_at(event->position().toPoint()) : QString();
    if (tag.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    timeline_.window().navigate_to_tag(tag);
    event->accept();
}

void StripHeader::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

// Tooltips are handled here because their text depends on the pill under the mouse, while a
// widget's own tooltip is a single text.
bool StripHeader::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tag = pill_tag_at(help->pos());
    if (tag.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tag_links().get_tag_tooltip(tag), this);
    return true;
}

void StripHeader::fill_context_menu(QMenu& menu)
{
    menu.addAction(tr("Edit Strip…"), this, [this] { timeline_.edit_strip(strip); });
    menu.addSeparator();
    const Timeline* timeline = timeline_.current_timeline();
    // Strips are compared by identity, not by name. A strip that is alone is both first and last,
    // so both moves are disabled; without a current timeline both stay enabled.
    const bool first = timeline && !timeline->strips.isEmpty() && timeline->strips.first() == strip;
    const bool last = timeline && !timeline->strips.isEmpty() && timeline->strips.last() == strip;
    menu.addAction(tr("Move Up"), this, [this] { timeline_.move_strip_up(strip); })->setEnabled(!first);
    menu.addAction(tr("Move Down"), this, [this] { timeline_.move_strip_down(strip); })->setEnabled(!last);
    menu.addSeparator();
    menu.addAction(tr("Delete Strip"), this, [this] { timeline_.remove_strip(strip); });
}

void StripHeader::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fill_context_menu(menu);
    menu.exec(event->globalPos());
}

#include "moc_strip_header.cpp"
