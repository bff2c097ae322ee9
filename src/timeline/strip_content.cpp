/*
 * Draws one strip's row and keeps its card widgets in step with the cards the timeline hands over.
 * A layout pass reuses, creates or retires widgets by card id, and a drag can take a widget out of
 * that bookkeeping in between. Painting reads spacing, columns and chapter starts from the
 * timeline each time, so the row keeps no copy of them. Clicks are turned back into a column and a
 * lane, and drops are passed on in canvas coordinates.
 */
#include "timeline/strip_content.h"

#include "model/card.h"
#include "model/color_tables.h"
#include "planning/planner_host.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_canvas.h"
#include "timeline/timeline_widget.h"
#include "platform/rounding.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace {

// Alpha values run from 0 to 255, so the bands are a faint wash and the dashed lines clearly
// stronger.
constexpr int HINT_BAND_ALPHA = 28;
constexpr int HINT_LINE_ALPHA = 140;
constexpr int HINT_LINE_ABOVE = 3;
// Keeps hints for several lanes on show even in a row with no cards.
constexpr int MIN_HINT_TOP_LANE = 2;

}  // namespace

StripContent::StripContent(std::shared_ptr<Strip> strip_, TimelineWidget& timeline, QWidget* parent)
    : QWidget(parent), strip(std::move(strip_)), timeline_(timeline)
{
    // Without this, Qt delivers none of the drag and drop events handled below.
    setAcceptDrops(true);
    // Qt no longer clears the background, so paintEvent must fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripContent::place_cards(const QList<std::shared_ptr<Card>>& cards)
{
    QHash<QString, TimeCardWidget*> kept;
    QList<TimeCardWidget*> placed;
    placed.reserve(cards.size());
    const double pitch = timeline_.spacing();
    for (const auto& card : cards) {
        // Taking the entry out of the map leaves behind just the widgets whose cards are no longer
        // shown; the loop after this one retires those.
        TimeCardWidget* widget = widgets_by_card_.take(card->id);
        // A card put back as another object under the same id gets a widget of its own.
        if (widget && widget->card != card) {
            widget->hide();
            widget->deleteLater();
            widget = nullptr;
        }
        if (!widget)
            widget = new TimeCardWidget(card, *this, timeline_, this);
        widget->update_text();
        // Column 1 starts at x 0: scene 3 at a spacing of 50 gives x 100. The card's temp_scene
        // must hold a value by now.
        widget->move(int((*card->temp_scene - 1) * pitch), TimelineWidget::LANE_TOP + TimelineWidget::LANE_PITCH * card->lane);
        // A child created after its parent became visible stays hidden until it is shown.
        widget->show();
        kept.insert(card->id, widget);
        placed.append(widget);
    }
    // Later: the widget's own menu or key may have started this layout.
    for (TimeCardWidget* gone : std::as_const(widgets_by_card_)) {
        gone->hide();
        gone->deleteLater();
    }
    widgets_by_card_ = std::move(kept);
    card_widgets = std::move(placed);
}

void StripContent::release_card_widget(TimeCardWidget* widget)
{
    card_widgets.removeOne(widget);
    // The id may already belong to a newer widget, whose entry has to stay. The released widget is
    // neither hidden nor deleted here.
    if (widgets_by_card_.value(widget->card->id) == widget)
        widgets_by_card_.remove(widget->card->id);
}

int StripContent::column_at(int x) const
{
    const int columns = timeline_.column_count();
    if (columns == 0 || timeline_.spacing() <= 0)
        return 0;
    // Rounds to the nearest grid line, not down to the cell: at a spacing of 100, x 130 gives
    // column 2 and x 160 gives column 3. The early return for zero columns also keeps the clamp's
    // upper bound from falling below 1. Its 0 tells callers that there is no column.
    return std::clamp(round_half_even_int(x / timeline_.spacing()) + 1, 1, columns);
}

void StripContent::paintEvent(QPaintEvent* event)
{
    const TimeTheme& theme = timeline_.strip_theme(*strip);
    const QColor line(QLatin1String(theme.grid_lines));
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, QColor(QLatin1String(theme.bg)));
    const double pitch = timeline_.spacing();
    const int columns = timeline_.column_count();
    if (columns > 0 && pitch > 0) {
        const QPen chapter_pen(line, 2, Qt::SolidLine);
        const QPen scene_pen(line, 1, Qt::DotLine);
        // The range reaches past the exposed area so that lines at its edges are drawn in full.
        // With a pitch of 100, an area from 250 to 449 gives columns 2 to 6, which are lines at x
        // 100 to 500.
        const int first = std::max(1, int(exposed.left() / pitch));
        const int last = std::min(columns, int(exposed.right() / pitch) + 2);
        for (int column = first; column <= last; ++column) {
            painter.setPen(timeline_.chapter_starts.contains(column) ? chapter_pen : scene_pen);
            const int x = int((column - 1) * pitch);
            painter.drawLine(x, 0, x, height());
        }
    }
    if (timeline_.lane_hints_visible() && !strip->collapsed)
        _paint_lane_hints(painter, line);
}

void StripContent::_paint_lane_hints(QPainter& painter, const QColor& line)
{
    int highest = 0;
    for (const TimeCardWidget* widget : std::as_const(card_widgets))
        highest = std::max(highest, widget->card->lane);
    // Hints go two lanes beyond the highest one in use: an empty row gets top lane 4, with bands
    // on lanes 0, 2 and 4, and a card in lane 5 raises it to 7.
    const int top_lane = std::max(MIN_HINT_TOP_LANE, highest) + 2;
    QColor band = line;
    band.setAlpha(HINT_BAND_ALPHA);
    for (int lane = 0; lane <= top_lane; lane += 2) {
        const int y = TimelineWidget::LANE_TOP + TimelineWidget::LANE_PITCH * lane;
        painter.fillRect(QRect(0, y, width(), TimelineWidget::CARD_HEIGHT).intersected(rect()), band);
    }
    QColor dashes = line;
    dashes.setAlpha(HINT_LINE_ALPHA);
    painter.setPen(QPen(dashes, 1, Qt::DashLine));
    // One line more than there are lanes, to close off the last lane from below.
    for (int lane = 0; lane <= top_lane + 1; ++lane) {
        const int y = TimelineWidget::LANE_TOP + TimelineWidget::LANE_PITCH * lane - HINT_LINE_ABOVE;
        if (y >= 0 && y < height())
            painter.drawLine(0, y, width(), y);
    }
}

void StripContent::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        timeline_.planner().planner_clear_selection();
        timeline_.repaint_card_widgets();
    }
    // The base handler leaves the press unaccepted, so it also reaches the parent widget.
    QWidget::mousePressEvent(event);
}

void StripContent::fill_context_menu(QMenu& menu, const QPoint& pos)
{
    if (strip->collapsed)
        return;
    const int column = column_at(pos.x());
    // A click above the first lane counts as lane 0.
    const int lane = std::max(0, int(std::floor((pos.y() - TimelineWidget::LANE_TOP) / double(TimelineWidget::LANE_PITCH))));
    QAction* add = menu.addAction(tr("Add Card"), this, [this, column, lane] { timeline_.add_card_at(strip, column, lane); });
    // Column 0 means the timeline has no columns to put a card in.
    add->setEnabled(column > 0 && timeline_.can_add_cards());
    menu.addAction(tr("Edit Strip"), this, [this] { timeline_.edit_strip(strip); });
    menu.addAction(tr("Delete Strip"), this, [this] { timeline_.remove_strip(strip); });
}

void StripContent::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fill_context_menu(menu, event->pos());
    if (menu.isEmpty()) {
        // An ignored event goes on to the parent widget, which may offer a menu of its own.
        event->ignore();
        return;
    }
    menu.exec(event->globalPos());
}

void StripContent::dragEnterEvent(QDragEnterEvent* event) { answer_timeline_drag(*event); }

void StripContent::dragMoveEvent(QDragMoveEvent* event) { answer_timeline_drag(*event); }

void StripContent::dropEvent(QDropEvent* event)
{
    // mapTo needs the canvas to be an ancestor of this row.
    drop_on_timeline(timeline_, *event, mapTo(timeline_.canvas(), event->position().toPoint()));
}

#include "moc_strip_content.cpp"
