#include "planning/planner_tab.h"

#include "model/app_settings.h"
#include "planning/planner_host.h"
#include "planning/planner_target.h"
#include "planning/work_area.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TimelineContentWidget::TimelineContentWidget(PlannerHost& host, QWidget* parent)
    : QWidget(parent), timeline_layout(new QVBoxLayout(this)), host_(host)
{
    setProperty("class", QStringLiteral("plannerbg"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::ClickFocus);
    timeline_layout->setSpacing(0);
    timeline_layout->setContentsMargins(0, 0, 0, 0);
    timeline_layout->setAlignment(Qt::AlignTop);
}

void TimelineContentWidget::clear_rows()
{
    while (QLayoutItem* item = timeline_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void TimelineContentWidget::add_row(QWidget* row) { timeline_layout->addWidget(row); }

void TimelineContentWidget::replace_row(QWidget* row, QWidget* replacement)
{
    setUpdatesEnabled(false);
    const int index = timeline_layout->indexOf(row);
    timeline_layout->insertWidget(index < 0 ? timeline_layout->count() : index, replacement);
    timeline_layout->removeWidget(row);
    row->hide();
    row->deleteLater();
    setUpdatesEnabled(true);
}

void TimelineContentWidget::keyPressEvent(QKeyEvent* event)
{
    const bool delete_key = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    const std::optional<PlannerLevel> level = host_.planner_selection_level();
    if (!delete_key || !level) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QList<StoryObject> items = host_.planner_selection_items();
    if (*level == PlannerLevel::Card) {
        QList<std::shared_ptr<Card>> cards;
        for (const StoryObject& item : items)
            cards.append(std::get<std::shared_ptr<Card>>(item));
        host_.delete_cards_by_objects(cards);
    } else {
        host_.planner_delete_objs(items, true);
    }
    event->accept();
}

void TimelineContentWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !_is_selectable_descendant(childAt(event->position().toPoint())))
        host_.planner_clear_selection();
    QWidget::mousePressEvent(event);
}

void TimelineContentWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (_is_selectable_descendant(childAt(event->pos()))) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Chapter"))), this, [this] {
        if (const auto act = host_.planner_default_act_for_new_chapter())
            host_.planner_add_chapter_to_act(act);
    });
    menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Scene"))), this, [this] {
        if (const auto chapter = host_.planner_default_chapter_for_new_scene())
            host_.planner_add_scene_to_chapter(chapter);
    });
    menu.exec(event->globalPos());
}

PlannerTab::PlannerTab(PlannerHost& host, QWidget* parent)
    : QWidget(parent), planner_splitter(new QSplitter(Qt::Horizontal)), timeline_scroll(new QScrollArea),
      timeline_content(new TimelineContentWidget(host)), work_container(new QWidget), work_scroll(new QScrollArea),
      work_area(new WorkArea(host)),
      saved_work_width_(stored_pane_width(PLANNER_WORK_AREA, host.window().planner_settings()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(planner_splitter);

    timeline_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timeline_scroll->setFrameShape(QFrame::NoFrame);
    // Under a style sheet the scroll area paints its viewport's background, so both take the class.
    timeline_scroll->setProperty("class", QStringLiteral("plannerbg"));
    timeline_scroll->viewport()->setProperty("class", QStringLiteral("plannerbg"));
    timeline_scroll->setWidget(timeline_content);
    timeline_scroll->viewport()->installEventFilter(this);
    timeline_content->installEventFilter(this);
    planner_splitter->addWidget(timeline_scroll);

    work_container->setProperty("class", QStringLiteral("fixbg2"));
    work_container->setAttribute(Qt::WA_StyledBackground);
    auto* work_layout = new QVBoxLayout(work_container);
    work_layout->setContentsMargins(0, 0, 0, 0);
    work_scroll->setWidgetResizable(true);
    work_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    work_scroll->setFrameShape(QFrame::NoFrame);
    work_scroll->setProperty("class", QStringLiteral("fixbg2"));
    work_scroll->viewport()->setProperty("class", QStringLiteral("fixbg2"));
    work_scroll->setWidget(work_area);
    work_layout->addWidget(work_scroll);
    work_container->setMinimumWidth(PLANNER_WORK_AREA.minimum);
    work_container->setMaximumWidth(PLANNER_WORK_AREA.maximum);
    planner_splitter->addWidget(work_container);
    planner_splitter->setCollapsible(1, false);
    planner_splitter->setStretchFactor(0, 1);
    planner_splitter->setStretchFactor(1, 0);
    planner_splitter->installEventFilter(this);
    schedule_resize();
}

void PlannerTab::set_sidebar_visible(bool visible) { work_container->setVisible(visible); }

bool PlannerTab::is_sidebar_visible() const { return !work_container->isHidden(); }

void PlannerTab::schedule_resize()
{
    if (std::exchange(resize_scheduled_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        resize_scheduled_ = false;
        _resize_timeline_content();
    });
}

void PlannerTab::_resize_timeline_content()
{
    const int width = timeline_scroll->viewport()->width();
    if (width <= 0)
        return;
    QLayout* layout = timeline_content->layout();
    int height = layout->hasHeightForWidth() ? layout->heightForWidth(width) : 0;
    if (height <= 0)
        height = layout->sizeHint().height();
    height = std::max(0, height);
    if (timeline_content->width() != width || timeline_content->minimumWidth() != width)
        timeline_content->setFixedWidth(width);
    if (timeline_content->height() != height || timeline_content->minimumHeight() != height)
        timeline_content->setFixedHeight(height);
}

void PlannerTab::_apply_planner_splitter_sizes(bool force)
{
    if (splitter_sized_ && !force)
        return;
    const int total = planner_splitter->width();
    int target = std::clamp(saved_work_width_, PLANNER_WORK_AREA.minimum, PLANNER_WORK_AREA.maximum);
    if (total < target + 100) {
        if (total < 300)
            return;  // the splitter has no real size yet
        target = std::max(PLANNER_WORK_AREA.minimum, total - 100);
    }
    planner_splitter->setSizes({total - target, target});
    splitter_sized_ = true;
}

bool PlannerTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == planner_splitter && !splitter_sized_
        && (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        _apply_planner_splitter_sizes();
    const bool resize = event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest;
    if (resize && (watched == timeline_scroll->viewport() || watched == timeline_content))
        schedule_resize();
    return QWidget::eventFilter(watched, event);
}
