/*
 * Draws the ruler above the strips, with scene numbers at their columns and chapter titles over
 * them, and shows a tip for what lies under the pointer. Nothing about scenes is stored here:
 * spacing, numbers and titles are read from the TimelineWidget at each paint and each mouse move.
 * Painting and hit testing share the same box and title-fitting helpers, so the hover areas follow
 * what is drawn. Columns count from 1, and 0 means none.
 */
#include "timeline/timeline_header.h"

#include "timeline/timeline_widget.h"
#include "timeline/timeline_window.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int NUMBER_TOP = 30;
constexpr QSize NUMBER_BOX(50, 20);
// The hover band begins 2 pixels above the numbers, and both end at 50.
constexpr int NUMBER_HOVER_TOP = 28;
constexpr int NUMBER_HOVER_HEIGHT = 22;
constexpr int RULER_TITLE_LEFT = 2;
constexpr int RULER_TITLE_TOP = 6;
constexpr int RULER_TITLE_HEIGHT = 16;
constexpr int RULER_TITLE_GAP = 4;
constexpr QPoint TIP_OFFSET(14, 18);

const QString TIP_STYLE = QStringLiteral("QLabel { background-color: #30674f; color: #ecedda; "
                                         "border: 2px solid #dddfbd; border-radius: 6px; padding: 9px; "
                                         "font-size: 14px; }");

}  // namespace

// A parentless top-level window, so the tip can reach beyond the ruler's edges. The flags and
// attributes keep it from taking the focus or the mouse, as it must not disturb the hovering that
// shows it.
SceneTip::SceneTip() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Scene names and chapter titles appear as typed, even when they contain markup characters.
    setTextFormat(Qt::PlainText);
    setStyleSheet(TIP_STYLE);
}

TimelineHeader::TimelineHeader(TimelineWidget& timeline, QWidget* parent) : QWidget(parent), timeline_(timeline)
{
    setFixedHeight(TimelineWidget::RULER_HEIGHT);
    // Without tracking, Qt sends move events only while a button is pressed, and hovering would
    // show nothing.
    setMouseTracking(true);
    title_font_ = font();
    title_font_.setBold(true);
    title_font_.setPointSize(12);
}

// The tip has no parent to delete it, so the header does. It may still be null if no tip was ever
// shown.
TimelineHeader::~TimelineHeader() { delete tip_; }

// Falls back from the role's theme colour to the theme's foreground, and then to the palette, so
// the result is usable with a theme that lacks the role.
QColor TimelineHeader::_colour(const QString& role) const
{
    const QColor colour = timeline_.window().theme_colour(role);
    if (colour.isValid())
        return colour;
    const QColor foreground = timeline_.window().theme_colour(QStringLiteral("foreground"));
    return foreground.isValid() ? foreground : palette().color(QPalette::WindowText);
}

QRect TimelineHeader::_number_box(int column) const
{
    return QRect(QPoint(int((column - 1) * timeline_.spacing()), NUMBER_TOP), NUMBER_BOX);
}

// Returns 0 when no number is hit, which lets callers use the result as a condition.
int TimelineHeader::column_at(const QPoint& pos) const
{
    const double pitch = timeline_.spacing();
    if (pitch <= 0)
        return 0;
    const QFontMetrics metrics(font());
    // Numbers of neighbouring columns may overlap at small zooms; the nearest column wins.
    const int nearest = int(pos.x() / pitch) + 1;
    // Neighbours are tested too, since a hover area starts 2 pixels left of its column and can be
    // wider than the column. The bounds keep the index within the existing scenes.
    for (int column = std::max(1, nearest - 1); column <= std::min(timeline_.column_count(), nearest + 1); ++column) {
        const QString number = QString::number(timeline_.scene_display_numbers[column - 1]);
        const int x = _number_box(column).x();
        // As wide as the digits plus 6 pixels, but at least 12: a number 5 pixels wide gets 12,
        // one of 20 gets 26.
        const QRect hover(x - 2, NUMBER_HOVER_TOP, std::max(12, metrics.horizontalAdvance(number) + 6),
                          NUMBER_HOVER_HEIGHT);
        if (hover.contains(pos))
            return column;
    }
    return 0;
}

// A title has the room up to the next chapter's first column, or to the end of the last column for
// the final chapter. With chapters at columns 1 and 4 and a spacing of 50, that is 150 less the
// gap of 4, so 146 before the minimum and maximum widths apply.
QRect TimelineHeader::chapter_title_box(int index) const
{
    const double pitch = timeline_.spacing();
    const int start = timeline_.chapter_titles[index].first;
    const int next = index + 1 < timeline_.chapter_titles.size() ? timeline_.chapter_titles[index + 1].first
                                                                 : timeline_.column_count() + 1;
    const int room = int((next - start) * pitch) - RULER_TITLE_GAP;
    const int width = std::max(CHAPTER_TITLE_MIN_WIDTH, std::min(CHAPTER_TITLE_MAX_WIDTH, room));
    return QRect(int((start - 1) * pitch) + RULER_TITLE_LEFT, RULER_TITLE_TOP, width, RULER_TITLE_HEIGHT);
}

QString TimelineHeader::fitted_title(const QString& title, const QFontMetrics& metrics, int width)
{
    return metrics.elidedText(title, Qt::ElideRight, width);
}

int TimelineHeader::chapter_title_at(const QPoint& pos) const
{
    for (int i = 0; i < timeline_.chapter_titles.size(); ++i)
        if (chapter_title_box(i).contains(pos))
            return i;
    return -1;
}

void TimelineHeader::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double pitch = timeline_.spacing();
    if (pitch <= 0 || timeline_.column_count() == 0)
        return;
    const QRect exposed = event->rect();
    // Starts a column early because a number's box can be wider than its column. At a spacing of
    // 40 and an exposed left edge of 200, column 5 covers 160 to 210 and still has to be drawn;
    // first is 4 here.
    const int first = std::max(1, int(exposed.left() / pitch) - 1);
    const int last = std::min(timeline_.column_count(), int(exposed.right() / pitch) + 2);
    painter.setPen(_colour(QStringLiteral("timelinenum")));
    for (int column = first; column <= last; ++column)
        painter.drawText(_number_box(column), Qt::AlignTop | Qt::AlignLeft,
                         QString::number(timeline_.scene_display_numbers[column - 1]));

    painter.setFont(title_font_);
    painter.setPen(_colour(QStringLiteral("timelinechaps")));
    const QFontMetrics metrics(title_font_);
    for (int i = 0; i < timeline_.chapter_titles.size(); ++i) {
        const QRect box = chapter_title_box(i);
        // Skips titles wholly outside the exposed strip before the cost of shortening their text.
        if (box.right() < exposed.left() || box.left() > exposed.right())
            continue;
        painter.drawText(box, Qt::AlignBottom | Qt::AlignLeft,
                         fitted_title(timeline_.chapter_titles[i].second, metrics, box.width()));
    }
}

void TimelineHeader::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint global_pos = event->globalPosition().toPoint();
    // Scene numbers are tried first, so a chapter title is considered only where no number is hit.
    if (const int column = column_at(pos)) {
        const QString name = timeline_.flat_scenes[column - 1]->name;
        _show_tip(name.isEmpty() ? tr("(Untitled scene)") : name, global_pos);
        return;
    }
    // A title cut to its column shows whole beside the pointer.
    if (const int chapter = chapter_title_at(pos); chapter >= 0) {
        const QString& title = timeline_.chapter_titles[chapter].second;
        // Fits the title with the same font and width as the painting does; a result that differs
        // from the full title means it is drawn shortened.
        if (fitted_title(title, QFontMetrics(title_font_), chapter_title_box(chapter).width()) != title) {
            _show_tip(title, global_pos);
            return;
        }
    }
    _hide_tip();
}

void TimelineHeader::_show_tip(const QString& text, const QPoint& global_pos)
{
    if (!tip_)
        tip_ = new SceneTip;
    // The size must follow the new text before the tip is shown, as one label is reused for all
    // tips. The offset keeps it clear of the pointer.
    tip_->setText(text);
    tip_->adjustSize();
    tip_->move(global_pos + TIP_OFFSET);
    tip_->show();
}

void TimelineHeader::leaveEvent(QEvent* event)
{
    _hide_tip();
    QWidget::leaveEvent(event);
}

// The tip is a window of its own and would stay on screen when the header is hidden, so it is
// hidden explicitly.
void TimelineHeader::hideEvent(QHideEvent* event)
{
    _hide_tip();
    QWidget::hideEvent(event);
}

void TimelineHeader::_hide_tip()
{
    if (tip_)
        tip_->hide();
}

#include "moc_timeline_header.cpp"
