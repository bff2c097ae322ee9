// Building the Timeline tab, binding it to a project, laying the strips out, zooming and following
// the outliner.
#include "timeline/timeline_widget.h"

#include "model/color_tables.h"
#include "model/strip_filter.h"
#include "outline/outliner_model.h"
#include "planning/card_widget.h"
#include "planning/planner_host.h"
#include "planning/planning_log.h"
#include "timeline/strip_content.h"
#include "timeline/strip_header.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_canvas.h"
#include "timeline/timeline_header.h"
#include "widgets/timeline_tool_button.h"
#include "timeline/timeline_window.h"
#include "planning/work_area.h"
#include "session/studio_context.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

const QString FIRST_TIMELINE = QStringLiteral("Timeline 1");
constexpr int COMBO_MIN_WIDTH = 170;
constexpr int FIT_MARGIN = 40;
constexpr int FIT_LEFT_MARGIN = 20;

// Two lanes need 25 + two card heights + one gap of 5 + 15. With no lanes the maximum keeps the
// gap from turning negative, which leaves 40.
int strip_height(int lanes)
{
    constexpr int TOP = 25, BOTTOM = 15, LANE_GAP = 5;
    return TOP + TimelineWidget::CARD_HEIGHT * lanes + LANE_GAP * std::max(0, lanes - 1) + BOTTOM;
}

// A scene's, chapter's, act's or book's scenes.
QList<std::shared_ptr<Scene>> scenes_under(const OutlineObject& object)
{
    // A scene ends the recursion; anything else gathers the scenes of its children in outline
    // order.
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return {*scene};
    QList<std::shared_ptr<Scene>> scenes;
    for (const OutlineObject& child : outline_children(object))
        scenes += scenes_under(child);
    return scenes;
}

}  // namespace

TimelineWidget::TimelineWidget(StudioContext& context, PlannerHost& planner, TimelineWindow& window, QWidget* parent)
    : QWidget(parent), planner_(planner), window_(window)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _build_toolbar();
    layout->addWidget(toolbar_);
    _build_body();
    // Needs the toolbar and the body in place: it fills the combo box and, on a visible tab, lays
    // out the strips at once.
    set_project(planner.project());
    connect(&context.outliner_selection(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { _on_outliner_current_changed(current); });
    // Cards added, deleted or moved anywhere (an undo, a card added to a scene by key) reach the
    // planner as a refresh of their containers only: the strips, which show scene cards, follow
    // those of scenes too.
    connect(&planner, &PlannerHost::cards_refreshed_in, this, [this](const QList<CardContainer>& containers) {
        if (std::any_of(containers.cbegin(), containers.cend(), [](const CardContainer& container) {
                return std::holds_alternative<std::shared_ptr<Scene>>(container);
            }))
            follow_planner_refresh();
    });
}

// Falls back to the planner's project as long as none has been bound here.
Project& TimelineWidget::project() const { return project_ ? *project_ : planner().project(); }

void TimelineWidget::_build_toolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setMovable(false);
    toolbar_->addWidget(new QLabel(tr("Timeline:")));
    timeline_combo_ = new QComboBox;
    timeline_combo_->setMinimumWidth(COMBO_MIN_WIDTH);
    timeline_combo_->setToolTip(tr("Switch between timelines"));
    // The flag tells a choice by the user from the text changes that update_timeline_combo causes
    // while it refills the box.
    connect(timeline_combo_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!filling_combo_)
            select_timeline(name);
    });
    toolbar_->addWidget(timeline_combo_);
    const auto add_button = [this](const char* icon, const QString& tooltip, const char* fallback, auto action) {
        auto* button = new TimelineToolButton(QStringLiteral("icons/%1.svg").arg(QLatin1String(icon)), tooltip,
                                              QString::fromUtf8(fallback));
        connect(button, &QToolButton::clicked, this, action);
        toolbar_->addWidget(button);
    };
    add_button("timeline-add", tr("Add timeline"), "+", &TimelineWidget::add_timeline);
    add_button("timeline-edit", tr("Rename current timeline"), "✎", &TimelineWidget::rename_timeline);
    add_button("timeline-remove", tr("Delete current timeline"), "−", &TimelineWidget::delete_timeline);
    toolbar_->addSeparator();
    add_button("strip-add", tr("Add a new strip to this timeline"), "+", &TimelineWidget::add_strip);
    toolbar_->addSeparator();
    add_button("zoomin", tr("Zoom in (Ctrl+Wheel up)"), "+", &TimelineWidget::zoom_in);
    add_button("zoomout", tr("Zoom out (Ctrl+Wheel down)"), "−", &TimelineWidget::zoom_out);
    // Comes last, because it reaches the buttons by searching the toolbar's children.
    _follow_chrome_theme();
}

void TimelineWidget::_follow_chrome_theme()
{
    // The dark theme writes in a light foreground colour.
    constexpr int LIGHT_FOREGROUND = 160;
    const QColor foreground = window_.theme_colour(QStringLiteral("foreground"));
    // An invalid colour counts as a light theme.
    const bool dark = foreground.isValid() && foreground.lightness() > LIGHT_FOREGROUND;
    for (TimelineToolButton* button : toolbar_->findChildren<TimelineToolButton*>())
        button->set_dark_chrome(dark);
}

void TimelineWidget::_build_body()
{
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The cast relies on the constructor having installed a QVBoxLayout before it calls this.
    static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);

    header_scroll_ = new QScrollArea;
    header_scroll_->setFixedWidth(HEADER_COLUMN_WIDTH);
    header_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_scroll_->setFrameShape(QFrame::NoFrame);
    header_scroll_->setWidgetResizable(true);
    header_column_ = new QWidget;
    header_layout_ = new QVBoxLayout(header_column_);
    header_layout_->setContentsMargins(0, 0, 0, 0);
    header_layout_->setSpacing(STRIP_GAP);
    header_scroll_->setWidget(header_column_);
    body->addWidget(header_scroll_);

    canvas_scroll_ = new TimelineScrollArea;
    canvas_scroll_->setFrameShape(QFrame::NoFrame);
    canvas_scroll_->setWidgetResizable(true);
    canvas_ = new TimelineCanvas(*this);
    canvas_layout_ = new QVBoxLayout(canvas_);
    canvas_layout_->setContentsMargins(0, 0, 0, 0);
    canvas_layout_->setSpacing(STRIP_GAP);
    // Made once and kept; reload_timeline puts it into the canvas layout and takes only its layout
    // item away on a rebuild.
    ruler_ = new TimelineHeader(*this);
    canvas_scroll_->setWidget(canvas_);
    body->addWidget(canvas_scroll_, 1);
    connect(canvas_scroll_, &TimelineScrollArea::zoom_in_requested, this, &TimelineWidget::zoom_in);
    connect(canvas_scroll_, &TimelineScrollArea::zoom_out_requested, this, &TimelineWidget::zoom_out);
    // The header column scrolls with the canvas; it is as much taller as the canvas's horizontal
    // scroll bar, so both reach their ends together.
    QScrollBar* rows_bar = canvas_scroll_->verticalScrollBar();
    QScrollBar* headers_bar = header_scroll_->verticalScrollBar();
    // Linking the bars both ways does not loop, since a scroll bar emits valueChanged only when
    // its value really changes.
    connect(rows_bar, &QScrollBar::valueChanged, headers_bar, &QScrollBar::setValue);
    connect(headers_bar, &QScrollBar::valueChanged, rows_bar, &QScrollBar::setValue);
    header_layout_->setContentsMargins(0, 0, 0, canvas_scroll_->horizontalScrollBar()->sizeHint().height());

    work_sidebar_ = new QWidget;
    work_sidebar_->setFixedWidth(WORK_SIDEBAR_WIDTH);
    auto* sidebar_layout = new QVBoxLayout(work_sidebar_);
    sidebar_layout->setContentsMargins(0, 0, 0, 0);
    work_sidebar_->hide();
    body->addWidget(work_sidebar_);
}

void TimelineWidget::_on_outliner_current_changed(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    // The selected cell may be in any column of the outliner, while the object is looked up
    // through the first one.
    follow_outliner_object(OutlinerModel::object_at(current.siblingAtColumn(0)));
}

// ---- Binding and refreshing ----

void TimelineWidget::set_project(Project& project)
{
    project_ = &project;
    // Guarantees a timeline to select, even in a project that came without one.
    if (project.timelines.isEmpty())
        project.timelines.insert(FIRST_TIMELINE, Timeline(FIRST_TIMELINE));
    // The keys hold strip pointers of the project bound before, so they must not outlive the
    // switch.
    _clear_sticky_lanes();
    current_key_.clear();
    update_timeline_combo();
    // A hidden tab only marks itself: it catches up when it shows, so an open or a build in the
    // background never lays out strips nobody sees.
    stale_ = true;
    if (isVisible())
        refresh_from_project();
}

void TimelineWidget::update_timeline_combo()
{
    const QStringList names = project().timelines.keys();
    // The current timeline stays selected as long as it exists; otherwise the first name takes its
    // place.
    if (!names.contains(current_key_))
        current_key_ = names.value(0);
    filling_combo_ = true;
    timeline_combo_->clear();
    timeline_combo_->addItems(names);
    timeline_combo_->setCurrentIndex(int(names.indexOf(current_key_)));
    filling_combo_ = false;
}

void TimelineWidget::_clear_sticky_lanes() { sticky_lanes.clear(); }

Timeline* TimelineWidget::current_timeline() const { return project().timelines.find(current_key_); }

void TimelineWidget::refresh_from_project()
{
    // The columns come first: the scene count and the layout both depend on them, and the layout
    // reads the column stored in each card.
    _fill_columns();
    if (Timeline* timeline = current_timeline())
        timeline->max_scene = column_count();
    reload_timeline();
    stale_ = false;
}

void TimelineWidget::follow_planner_refresh()
{
    // Marked even while the tab is hidden, so that showEvent knows there is something to catch up
    // on.
    stale_ = true;
    _refresh_soon();
}

void TimelineWidget::_refresh_soon()
{
    // A hidden tab catches up when it shows. A shown one waits for the end of the turn, so that a
    // burst of planner refreshes, or the refresh its own edit asked for, rebuilds it once.
    if (!isVisible() || std::exchange(refresh_queued_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        refresh_queued_ = false;
        // Checked again because the tab may have been hidden, or already refreshed, since the
        // timer was set.
        if (isVisible() && stale_)
            refresh_from_project();
    });
}

// Numbers the scenes of all books in one run of columns, while the displayed numbers start again
// in each chapter. Chapters of 3 and 2 scenes give columns 1 to 5, shown as 1, 2, 3, 1, 2, with
// chapter starts at 1 and 4. A chapter without scenes gets neither a column nor a title.
void TimelineWidget::_fill_columns()
{
    flat_scenes.clear();
    scene_display_numbers.clear();
    chapter_starts.clear();
    chapter_titles.clear();
    scene_columns_.clear();
    for (const auto& book : project().books)
        for (const auto& act : book->acts)
            for (const auto& chapter : act->chapters)
                for (int i = 0; i < chapter->scenes.size(); ++i) {
                    const auto& scene = chapter->scenes[i];
                    flat_scenes.append(scene);
                    // Read after the append, so the first scene gets column 1 and 0 stays free to
                    // mean "no column".
                    const int column = column_count();
                    scene_columns_.insert(scene.get(), column);
                    scene_display_numbers.append(i + 1);
                    if (i == 0) {
                        chapter_starts.append(column);
                        chapter_titles.append({column, chapter->name});
                    }
                    for (const auto& card : scene->cards) {
                        // A card's column follows from the scene that holds it. The lane is only
                        // reset here; the layout sets it again from the sticky lanes.
                        card->temp_scene = column;
                        card->lane = 0;
                    }
                }
}

void TimelineWidget::reload_timeline()
{
    // The same strips in the same order keep their headers, rows and card widgets: a planner
    // change then costs a layout instead of thousands of new widgets.
    const Timeline* timeline = current_timeline();
    QList<const Strip*> shown;
    for (const StripContent* row : std::as_const(strip_contents))
        shown.append(row->strip.get());
    QList<const Strip*> wanted;
    if (timeline)
        for (const auto& strip : timeline->strips)
            wanted.append(strip.get());
    // Strips are compared by identity and order. With no rows shown the full build always runs,
    // which is also how the spacer and the ruler first get into their layouts.
    if (!shown.isEmpty() && shown == wanted) {
        for (StripHeader* header : std::as_const(strip_headers))
            header->refresh();
        recompute_all();
        return;
    }
    for (StripContent* row : std::as_const(strip_contents)) {
        row->hide();
        row->deleteLater();
    }
    // The widgets live on until the event loop deletes them, so the lists are emptied now to keep
    // anything from reaching the old rows.
    strip_contents.clear();
    strip_headers.clear();
    // Deleted later: a header's own button may have asked for this reload.
    while (QLayoutItem* item = header_layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller; deleting it does not delete the widget.
        delete item;
    }
    // The ruler stays; the rows went above.
    while (QLayoutItem* item = canvas_layout_->takeAt(0))
        delete item;

    // As tall as the ruler, so that each header starts level with its row.
    auto* spacer = new QWidget;
    spacer->setFixedHeight(RULER_HEIGHT);
    header_layout_->addWidget(spacer);
    canvas_layout_->addWidget(ruler_);
    if (timeline)
        for (const auto& strip : timeline->strips) {
            auto* header = new StripHeader(strip, *this);
            auto* row = new StripContent(strip, *this);
            strip_headers.append(header);
            strip_contents.append(row);
            header_layout_->addWidget(header);
            canvas_layout_->addWidget(row);
        }
    // The stretch at the end of both columns takes up spare height alike, which keeps headers and
    // rows aligned at the top.
    header_layout_->addStretch(1);
    canvas_layout_->addStretch(1);
    recompute_all();
}

const TimeTheme& TimelineWidget::strip_theme(const Strip& strip) const
{
    // A theme number outside the table falls back to the first theme.
    return strip.theme >= 0 && strip.theme < int(time_themes.size()) ? time_themes[size_t(strip.theme)]
                                                                      : time_themes[0];
}

StripContent* TimelineWidget::row_of(const Strip* strip) const
{
    for (StripContent* row : strip_contents)
        if (row->strip.get() == strip)
            return row;
    return nullptr;
}

QList<TimeCardWidget*> TimelineWidget::all_card_widgets() const
{
    // A card shown in several strips appears here once for each of them.
    QList<TimeCardWidget*> widgets;
    for (StripContent* row : strip_contents)
        widgets += row->card_widgets;
    return widgets;
}

void TimelineWidget::repaint_card_widgets()
{
    for (TimeCardWidget* widget : all_card_widgets())
        widget->update();
}

void TimelineWidget::recompute_strip(const std::shared_ptr<Strip>& strip)
{
    const int index = _index_of_strip(strip.get());
    // A strip that is not on show has no row to lay out.
    if (index < 0)
        return;
    _layout_strip(index, project().get_all_cards());
    _update_canvas_size();
}

void TimelineWidget::recompute_all()
{
    // Collected once and shared, so the project is not walked again for each strip.
    const QList<std::shared_ptr<Card>> cards = project().get_all_cards();
    for (int i = 0; i < strip_contents.size(); ++i)
        _layout_strip(i, cards);
    ruler_->update();
    _update_canvas_size();
}

// Lays out one strip: picks the cards its filter lets through, orders them, packs them into lanes,
// then sizes the header and the row. Relies on strip_contents and strip_headers holding the same
// strips at the same indexes.
void TimelineWidget::_layout_strip(int index, const QList<std::shared_ptr<Card>>& cards)
{
    StripContent* row = strip_contents[index];
    StripHeader* header = strip_headers[index];
    const Strip* strip = row->strip.get();
    const StripFilter filter = parse_strip_filter(strip->tags);
    QList<std::shared_ptr<Card>> visible;
    QList<LaneRequest> requests;
    for (const auto& card : cards) {
        if (!card->temp_scene || !card_matches_filter(card->tags, filter))
            continue;
        const StickyKey key{strip, card->id};
        visible.append(card);
        requests.append({*card->temp_scene, sticky_lanes.contains(key) ? std::optional(sticky_lanes.value(key))
                                                                        : std::nullopt});
    }
    // The packing goes by input order, so the cards are sorted first. Within a column those with a
    // sticky lane come first and can claim it before a card without one does.
    const QList<int> order = lane_order(requests);
    QList<LaneRequest> ordered_requests;
    QList<std::shared_ptr<Card>> ordered;
    for (int i : order) {
        ordered_requests.append(requests[i]);
        ordered.append(visible[i]);
    }
    const QList<int> lanes = pack_lanes(ordered_requests, spacing());
    int lane_count = 0;
    for (int i = 0; i < ordered.size(); ++i) {
        // A card has a single `lane`, so the last strip laid out that shows it wins, while
        // sticky_lanes keeps a separate lane for each strip.
        ordered[i]->lane = lanes[i];
        sticky_lanes.insert({strip, ordered[i]->id}, lanes[i]);
        lane_count = std::max(lane_count, lanes[i] + 1);
    }
    // An open strip is never lower than its header needs, even when it holds few cards or none.
    const int height = strip->collapsed ? header->_collapsed_height()
                                        : std::max(strip_height(lane_count), header->_required_height());
    header->setFixedHeight(height);
    row->setFixedHeight(height);
    // A collapsed strip shows no cards, but their lanes were still worked out and stored above, so
    // they are there when it opens again.
    row->place_cards(strip->collapsed ? QList<std::shared_ptr<Card>>() : ordered);
    row->update();
}

int TimelineWidget::_index_of_strip(const Strip* strip) const
{
    for (int i = 0; i < strip_contents.size(); ++i)
        if (strip_contents[i]->strip.get() == strip)
            return i;
    return -1;
}

void TimelineWidget::_update_canvas_size()
{
    const int max_scene = current_timeline() ? current_timeline()->max_scene : 0;
    // Ten scenes at a spacing of 100 need 1000 px plus the end margin; without a timeline only the
    // margin remains.
    canvas_->setMinimumWidth(int(max_scene * spacing()) + CANVAS_END_MARGIN);
    // Both layouts are brought up to date first, because the resize below reads the canvas's
    // minimum size.
    canvas_layout_->activate();
    header_layout_->activate();
    // Sized now rather than at the next layout pass, so that scrolling right after a zoom reaches
    // the new width.
    canvas_->resize(canvas_scroll_->viewport()->size().expandedTo(canvas_->minimumSizeHint()));
}

// ---- Zoom and following the outliner ----

void TimelineWidget::zoom_in() { set_zoom(zoom_factor_ * ZOOM_STEP); }

// The lower limit keeps repeated steps from squeezing the columns together without end.
void TimelineWidget::zoom_out() { set_zoom(std::max(MIN_ZOOM, zoom_factor_ / ZOOM_STEP)); }

void TimelineWidget::set_zoom(double factor)
{
    // The factor is set first, since spacing() depends on it, and the lanes are repacked before
    // the layout. Otherwise cards would keep old lanes that still fit: columns 1 and 2 need two
    // lanes at a pitch of 100, but share lane 0 at 200.
    zoom_factor_ = factor;
    _repack_sticky_lanes();
    recompute_all();
}

void TimelineWidget::_repack_sticky_lanes()
{
    QHash<QString, std::shared_ptr<Card>> cards_by_id;
    for (const auto& card : project().get_all_cards())
        cards_by_id.insert(card->id, card);
    StickyLanes repacked;
    // Regrouped by strip, because lanes are packed for one strip at a time.
    QHash<const Strip*, QList<std::pair<int, QString>>> entries;  // per strip: (lane, card id)
    for (auto it = sticky_lanes.cbegin(); it != sticky_lanes.cend(); ++it)
        entries[it.key().first].append({it.value(), it.key().second});
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // A hash has no fixed order; sorting by lane, then by id, keeps the upper cards on top and
        // makes the result repeatable.
        std::sort(it->begin(), it->end());
        QList<int> columns;
        QStringList ids;
        for (const auto& [lane, id] : std::as_const(*it)) {
            const auto card = cards_by_id.value(id);
            // Entries of cards that are gone or have no column are dropped here and do not reach
            // the new table.
            if (!card || !card->temp_scene)
                continue;
            columns.append(*card->temp_scene);
            ids.append(id);
        }
        const QList<int> lanes = repack_lanes(columns, spacing());
        for (int i = 0; i < ids.size(); ++i)
            repacked.insert({it.key(), ids[i]}, lanes[i]);
    }
    sticky_lanes = std::move(repacked);
}

// Brings an outline object into view. A book or an act is zoomed to fit the viewport, anything
// else only scrolls, and an object without a scene on the timeline changes nothing.
void TimelineWidget::follow_outliner_object(const OutlineObject& object)
{
    int first = 0;
    int last = 0;
    for (const auto& scene : scenes_under(object))
        if (const int column = column_of(scene.get())) {
            // Columns start at 1, so a `first` of 0 means that no scene has been found yet.
            first = first ? std::min(first, column) : column;
            last = std::max(last, column);
        }
    if (!first)
        return;
    const bool fits_range = std::holds_alternative<std::shared_ptr<Book>>(object)
                            || std::holds_alternative<std::shared_ptr<Act>>(object);
    const int viewport_width = canvas_scroll_->viewport()->width();
    if (fits_range) {
        // For columns 1 to 11 in a viewport of 840 px this is 800 / (10 * BASE_SPACING). The
        // maxima prevent a division by zero for a single scene and a negative width in a very
        // narrow view.
        const double fit = std::max(1, viewport_width - FIT_MARGIN) / (std::max(1, last - first) * BASE_SPACING);
        zoom_factor_ = std::clamp(fit, MIN_ZOOM, MAX_FIT_ZOOM);
        recompute_all();
    }
    const double x = (first - 1) * spacing();
    // A fitted range starts 20 px in from the left edge. Otherwise the column's left edge goes to
    // the middle: x = 1000 in a viewport of 800 px scrolls to 600.
    int target = fits_range ? std::max(0, int(x) - FIT_LEFT_MARGIN) : std::max(0, int(x - viewport_width / 2));
    QScrollBar* bar = canvas_scroll_->horizontalScrollBar();
    if (bar->maximum() > 0)
        target = std::min(target, bar->maximum());
    bar->setValue(target);
}

// ---- Sidebar, keys, showing ----

void TimelineWidget::set_work_sidebar_visible(bool visible) { work_sidebar_->setVisible(visible); }

bool TimelineWidget::is_work_sidebar_visible() const { return work_sidebar_->isVisible(); }

void TimelineWidget::set_work_sidebar_content(QWidget* widget)
{
    // The previous content is detached, not deleted, so whoever supplied it can go on using it.
    if (sidebar_content_) {
        work_sidebar_->layout()->removeWidget(sidebar_content_);
        sidebar_content_->hide();
        sidebar_content_->setParent(nullptr);
    }
    sidebar_content_ = widget;
    if (!widget)
        return;
    work_sidebar_->layout()->addWidget(widget);
    widget->show();
    _watch_sidebar(widget);
    // Watched once more a turn later to catch children that are added while the content is still
    // being set up; the pointer guards against its deletion in between.
    QTimer::singleShot(0, this, [this, content = QPointer<QWidget>(widget)] {
        if (content)
            _watch_sidebar(content);
    });
}

WorkArea* TimelineWidget::timeline_work_area() const
{
    if (!sidebar_content_)
        return nullptr;
    // The content may be the work area itself or merely contain one; null when it does neither.
    if (auto* area = qobject_cast<WorkArea*>(sidebar_content_))
        return area;
    return sidebar_content_->findChild<WorkArea*>();
}

void TimelineWidget::_watch_sidebar(QWidget* widget)
{
    // This can run several times over the same widgets. Removing the filter before installing it
    // leaves each of them with exactly one.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

void TimelineWidget::_schedule_sidebar_repaint()
{
    // Further events in the same turn join the repaint already queued, which runs once they have
    // been handled.
    if (std::exchange(sidebar_repaint_scheduled_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        sidebar_repaint_scheduled_ = false;
        if (WorkArea* area = timeline_work_area())
            for (QWidget* card : area->findChildren<CardWidget*>())
                card->update();
    });
}

bool TimelineWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        _schedule_sidebar_repaint();
        break;
    case QEvent::ChildAdded:
        // A box rebuilt after a drop brings new card widgets; they are complete a turn later.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            QTimer::singleShot(0, this, [this, added = QPointer<QWidget>(child)] {
                if (added)
                    _watch_sidebar(added);
            });
        break;
    default:
        break;
    }
    // The filter only observes: the sidebar's widgets still receive the events it reacts to.
    return QWidget::eventFilter(watched, event);
}

void TimelineWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && planner().planner_selection_level() == PlannerLevel::Card) {
        // Collected into a list of their own before the deletion, which may change the selection
        // being walked.
        QList<std::shared_ptr<Card>> cards;
        for (const StoryObject& item : planner().planner_selection_items())
            if (const auto* card = std::get_if<std::shared_ptr<Card>>(&item))
                cards.append(*card);
        planner().delete_cards_by_objects(cards);
        recompute_all();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TimelineWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _follow_chrome_theme();
    // The viewport may have changed size while the tab was hidden, so the canvas is fitted again
    // before any queued refresh runs.
    _update_canvas_size();
    if (stale_)
        _refresh_soon();
}

void TimelineWidget::_changed() { window_.mark_project_changed(); }

#include "moc_timeline_widget.cpp"
