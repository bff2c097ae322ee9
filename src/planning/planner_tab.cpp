/*
 * Assembles the tab and keeps the flow's size, scene boxes and scroll position in step with its
 * viewport. Resize, layout and scroll events end in schedule_resize, which folds a burst into one
 * later turn that sizes the flow first and then builds the chapters near the view. Looking up a
 * scene or card builds its chapter on demand, wherever it lies. The splitter is tried from several
 * places until splitter_sized_ records that the saved width was applied.
 */
#include "planning/planner_tab.h"

#include "model/app_settings.h"
#include "planning/chapter_scenes_container.h"
#include "planning/filter_widget.h"
#include "planning/planner_flow.h"
#include "planning/planner_heading_row.h"
#include "planning/planner_host.h"
#include "planning/planner_target.h"
#include "planning/work_area.h"
#include "platform/clock.h"
#include "platform/sliced_steps.h"
#include "session/studio_context.h"

#include <QCheckBox>
#include <QEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Under a style sheet the scroll area paints its viewport's background, so both take the class.
void style_scroll_area(QScrollArea& area, const QString& css_class)
{
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setFrameShape(QFrame::NoFrame);
    area.setProperty("class", css_class);
    area.viewport()->setProperty("class", css_class);
}

}  // namespace

// Members are initialised in the order the class declares them, so work_filter exists by the time
// WorkArea is given a reference to it. Keep that order in the header.
PlannerTab::PlannerTab(PlannerHost& host, StagedBuildMode build, QWidget* parent)
    : QWidget(parent), timeline_filter(new FilterWidget(host, false, true, build)),
      planner_splitter(new QSplitter(Qt::Horizontal)), timeline_scroll(new QScrollArea),
      timeline_content(new TimelineContentWidget(host)), work_container(new QWidget),
      work_filter(new FilterWidget(host, true, false, build)), work_scroll(new QScrollArea),
      work_area(new WorkArea(host, *work_filter)), host_(host),
      saved_work_width_(stored_pane_width(PLANNER_WORK_AREA, host.context().settings()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(timeline_filter);
    layout->addWidget(planner_splitter);
    // Set before the connection is made, so the host is not told of a change the user never made.
    timeline_filter->show_tags_cb->setChecked(false);
    connect(timeline_filter->show_tags_cb, &QCheckBox::toggled, this,
            [this](bool checked) { host_._on_show_planner_tags_toggled(checked); });

    style_scroll_area(*timeline_scroll, QStringLiteral("plannerbg"));
    timeline_scroll->setWidget(timeline_content);
    // The filter on the viewport and on the content turns their Resize and LayoutRequest events
    // into a scheduled resize; without it the hand-set size would go stale.
    timeline_scroll->viewport()->installEventFilter(this);
    timeline_content->installEventFilter(this);
    connect(timeline_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PlannerTab::schedule_resize);
    planner_splitter->addWidget(timeline_scroll);
    planner_splitter->addWidget(_build_work_pane());
    // The work pane cannot be dragged shut, and with stretch 1 against 0 the flow takes the extra
    // width when the window grows.
    planner_splitter->setCollapsible(1, false);
    planner_splitter->setStretchFactor(0, 1);
    planner_splitter->setStretchFactor(1, 0);
    planner_splitter->installEventFilter(this);
    schedule_resize();
    // If the splitter still has no usable width on the next turn, this does nothing, and the event
    // filter and showEvent try again.
    QTimer::singleShot(0, this, [this] { _apply_planner_splitter_sizes(); });
    if (build == StagedBuildMode::InStages)
        for (FilterWidget* filter : {timeline_filter, work_filter})
            add_stage([filter] { filter->fill_choice_lists(); });
}

QWidget* PlannerTab::_build_work_pane()
{
    work_container->setProperty("class", QStringLiteral("fixbg2"));
    work_container->setAttribute(Qt::WA_StyledBackground);
    auto* work_layout = new QVBoxLayout(work_container);
    work_layout->setContentsMargins(0, 0, 0, 0);
    work_layout->setSpacing(0);
    work_layout->addWidget(work_filter);
    style_scroll_area(*work_scroll, QStringLiteral("fixbg2"));
    work_scroll->setWidgetResizable(true);
    work_scroll->setWidget(work_area);
    work_layout->addWidget(work_scroll);
    work_container->setMinimumWidth(PLANNER_WORK_AREA.minimum);
    work_container->setMaximumWidth(PLANNER_WORK_AREA.maximum);
    return work_container;
}

void PlannerTab::set_sidebar_visible(bool visible) { work_container->setVisible(visible); }

// Asks for the pane's own hidden flag rather than isVisible, which would also be false while the
// whole tab is off screen.
bool PlannerTab::is_sidebar_visible() const { return !work_container->isHidden(); }

// ---- Geometry ----

void PlannerTab::schedule_resize()
{
    // The exchange returns the old flag: the first call of a burst goes on to queue the turn,
    // later ones find it set and leave.
    if (std::exchange(resize_scheduled_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a request raised while sizing or building queues another
        // turn instead of being dropped.
        resize_scheduled_ = false;
        _resize_timeline_content();
        _reveal_near_view();
    });
}

void PlannerTab::_reveal_near_view()
{
    // Painting is switched on again only after the boxes are built, so the first paint already has
    // them.
    _build_scenes_near_view();
    timeline_content->setUpdatesEnabled(true);
}

void PlannerTab::reveal_after_next_resize()
{
    // Painting stays off until _reveal_near_view runs. If a resize is already pending,
    // schedule_resize queues nothing and that pending turn switches painting back on.
    timeline_content->setUpdatesEnabled(false);
    schedule_resize();
}

void PlannerTab::_resize_timeline_content()
{
    const int width = timeline_scroll->viewport()->width();
    if (width <= 0)
        return;
    // A layout that gives no positive height for this width falls back to the height of its size
    // hint.
    QLayout* layout = timeline_content->layout();
    int height = layout->hasHeightForWidth() ? layout->heightForWidth(width) : 0;
    if (height <= 0)
        height = layout->sizeHint().height();
    height = std::max(0, height);
    // The minimum is compared as well because a fitting width may not yet be fixed. A flow already
    // fixed at the right size is left alone, so it raises no new resize events for the event
    // filter to answer.
    if (timeline_content->width() != width || timeline_content->minimumWidth() != width)
        timeline_content->setFixedWidth(width);
    if (timeline_content->height() != height || timeline_content->minimumHeight() != height)
        timeline_content->setFixedHeight(height);
}

void PlannerTab::_build_scenes_near_view()
{
    // A nested call leaves here, before the scope guard is made, so it cannot clear the flag of
    // the outer call. The guard then clears it on every later return.
    if (std::exchange(building_near_view_, true))
        return;
    const auto done = qScopeGuard([this] { building_near_view_ = false; });
    const Clock& clock = current_clock();
    // Taken once, before the passes, so they share one time budget, though each pass that finds
    // chapters still builds at least one.
    const qint64 turn_start = clock.monotonic_ms();
    QScrollBar* bar = timeline_scroll->verticalScrollBar();
    // Each pass may pull further chapters into the band when the built boxes need less room
    // than expected; a few passes settle it.
    constexpr int MAX_PASSES = 4;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        const int view_height = timeline_scroll->viewport()->height();
        if (timeline_scroll->viewport()->width() <= 0 || view_height <= 0)
            return;
        // Rows are compared with the band by their geometry, so the size and the layout must be
        // current first; activate applies the layout now instead of on a later event.
        _resize_timeline_content();
        timeline_content->layout()->activate();
        const int top = bar->value();
        // With the view 600 high and scrolled to 1000, the band runs from 700 to 1900: the visible
        // 1000 to 1600 and 300 more on each side.
        const QRect band(0, top - view_height / 2, timeline_content->width(), 2 * view_height);
        QList<ChapterScenesContainer*> near;
        QWidget* anchor = nullptr;
        for (QWidget* row : timeline_content->rows()) {
            if (row->isHidden())
                continue;
            // The anchor is the first shown row that reaches the top of the view. Hidden rows are
            // skipped above, so a folded chapter is neither anchor nor built here.
            if (!anchor && row->geometry().bottom() >= top)
                anchor = row;
            auto* container = qobject_cast<ChapterScenesContainer*>(row);
            if (container && !container->is_built() && container->geometry().intersects(band))
                near.append(container);
        }
        if (near.isEmpty())
            return;
        // Remembers where the anchor sits relative to the view. A row at 950 with the view at 1000
        // gives -50; if building moves the row to 1100, the bar is set to 1150 and the row is
        // again 50 above the top.
        const int anchor_offset = anchor ? anchor->y() - top : 0;
        // A chapter at least a turn, the rest on later turns once the turn's time is spent: the
        // chapters of a large book hold many scenes each.
        auto next = near.cbegin();
        do
            (*next++)->ensure_built();
        while (next != near.cend() && clock.monotonic_ms() - turn_start < SlicedSteps::TURN_BUDGET_MS);
        _resize_timeline_content();
        timeline_content->layout()->activate();
        if (anchor)
            bar->setValue(anchor->y() - anchor_offset);
        // Chapters left over go to a fresh turn, which measures the band anew rather than trusting
        // this list.
        if (next != near.cend()) {
            schedule_resize();
            return;
        }
    }
}

ChapterScenesContainer* PlannerTab::_built_container_showing(const StoryObject& object) const
{
    // Stops at the first chapter that shows the object and builds it even if it is hidden or far
    // from the view, so callers can search its child widgets.
    for (QWidget* row : timeline_content->rows())
        if (auto* container = qobject_cast<ChapterScenesContainer*>(row); container && container->shows(object)) {
            container->ensure_built();
            return container;
        }
    return nullptr;
}

void PlannerTab::_apply_planner_splitter_sizes(bool force)
{
    if (splitter_sized_ && !force)
        return;
    const int total = planner_splitter->width();
    int target = std::clamp(saved_work_width_, PLANNER_WORK_AREA.minimum, PLANNER_WORK_AREA.maximum);
    // Leaves the flow 100 pixels where it can. With a target of 350 in a splitter 400 wide, the
    // work area gets 300, or its minimum if that is larger.
    if (total < target + 100) {
        if (total < 300)
            return;  // the splitter has no real size yet
        target = std::max(PLANNER_WORK_AREA.minimum, total - 100);
    }
    planner_splitter->setSizes({total - target, target});
    splitter_sized_ = true;
}

void PlannerTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Before the first paint, so the writer never sees the board of an earlier state. A board built
    // here brings in its scene boxes on the next turn, as after any rebuild, and paints nothing
    // meanwhile: the rows and the boxes of a large project in one turn kept the window from
    // answering when the tab was first shown.
    if (!host_.rebuild_stale_board())
        _reveal_near_view();
    // Entering the tab: the splitter may only now have its real width.
    QTimer::singleShot(0, this, [this] { _apply_planner_splitter_sizes(); });
    // One more try for a splitter without its real width on the next turn; once splitter_sized_ is
    // set, it has no effect.
    ClockTimer::single_shot(SPLITTER_RETRY_MS, this, [this] { _apply_planner_splitter_sizes(); });
}

bool PlannerTab::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == planner_splitter && !splitter_sized_
        && (type == QEvent::Show || type == QEvent::Resize || type == QEvent::LayoutRequest
            || type == QEvent::ShowToParent)) {
        // Tried at once, then again on the next turn if the splitter was still too narrow.
        _apply_planner_splitter_sizes();
        if (!splitter_sized_)
            QTimer::singleShot(0, this, [this] { _apply_planner_splitter_sizes(); });
    }
    const bool resize = type == QEvent::Resize || type == QEvent::LayoutRequest;
    if (resize && (watched == timeline_scroll->viewport() || watched == timeline_content))
        schedule_resize();
    // The events are only observed, so the watched widgets still handle them.
    return QWidget::eventFilter(watched, event);
}

void PlannerTab::sync_switches()
{
    const PlannerWindow& window = host_.window();
    for (auto [box, on] : {std::pair{timeline_filter->show_tags_cb, window.show_planner_tags()},
                           std::pair{timeline_filter->show_summaries_cb, window.show_planner_summaries()}}) {
        // With signals blocked, values read from the window are not sent back to the host as if
        // the user had toggled the box.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
}

void PlannerTab::toggle_workarea_expanded(bool expanded)
{
    // A repeated call must stop here: expanding twice would store the lifted limits, 0 and
    // QWIDGETSIZE_MAX, as those to restore.
    if (expanded == _workarea_expanded)
        return;
    _workarea_expanded = expanded;
    if (expanded) {
        kept_minimum_width_ = work_container->minimumWidth();
        kept_maximum_width_ = work_container->maximumWidth();
        // The pane's usual maximum would keep it from filling the tab, so both limits are lifted
        // until the flow returns.
        work_container->setMinimumWidth(0);
        work_container->setMaximumWidth(QWIDGETSIZE_MAX);
        timeline_scroll->hide();
        timeline_filter->hide();
        work_filter->set_compact(false);
        work_filter->expand_btn->show();
        work_filter->expand_btn->setChecked(true);
    } else {
        work_container->setMinimumWidth(kept_minimum_width_);
        work_container->setMaximumWidth(kept_maximum_width_);
        timeline_scroll->show();
        timeline_filter->show();
        work_filter->set_compact(true);
        work_filter->expand_btn->hide();
        work_filter->expand_btn->setChecked(false);
        timeline_filter->expand_btn->setChecked(false);
    }
}

// ---- The flow's widgets ----

void PlannerTab::_toggle_chapter_visibility(const PlannerHeadingRow& heading_row, bool hide)
{
    const auto chapter = heading_row.chapter();
    for (QWidget* row : timeline_content->rows())
        if (auto* container = qobject_cast<ChapterScenesContainer*>(row); container && container->chapter == chapter)
            container->setVisible(!hide);
    // Hiding or showing changes the flow's height, and a chapter shown for the first time may
    // still need its boxes built.
    schedule_resize();
}

QWidget* PlannerTab::_find_planner_widget_for_object(const StoryObject& object) const
{
    // Values that are no story object, and books, are turned away before the search, so they build
    // no chapter.
    if (!is_story_object(object) || std::holds_alternative<std::shared_ptr<Book>>(object))
        return nullptr;
    const auto shows = [&](const QWidget* widget) { return same_story_object(planner_target_of(widget), object); };
    for (QWidget* row : timeline_content->rows())
        if (shows(row))
            return row;
    // Scenes and cards live inside the chapters' scene flows, which are built on demand.
    if (ChapterScenesContainer* container = _built_container_showing(object))
        for (QWidget* inner : container->findChildren<QWidget*>())
            if (shows(inner))
                return inner;
    return nullptr;
}

void PlannerTab::_scroll_planner_to_object(const StoryObject& object)
{
    QWidget* widget = _find_planner_widget_for_object(object);
    if (!widget)
        return;
    // The widget may be nested inside a chapter, so its position is mapped to the flow's
    // coordinates.
    const int top = widget->mapTo(timeline_content, QPoint(0, 0)).y();
    // A widget 200 high at 1000 in a view of 600 gets 200 above it, so the bar goes to 800. One
    // taller than the view gets 0 and starts at the top edge.
    const int centring = std::max(0, (timeline_scroll->viewport()->height() - widget->height()) / 2);
    QScrollBar* bar = timeline_scroll->verticalScrollBar();
    bar->setValue(std::clamp(top - centring, bar->minimum(), bar->maximum()));
}

#include "moc_planner_tab.cpp"
