#include "planning/work_area.h"

#include "planning/card_widget.h"
#include "planning/flow_layout.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

constexpr int WORK_BOX_MARGIN = 10;
constexpr int WORK_BOX_CARD_SPACING = 5;
constexpr int WORK_AREA_SPACING = 5;
constexpr int WORK_AREA_MARGIN = 10;

const QString LOOSE_CARDS_TITLE = QStringLiteral("⌫  Uncategorised");
const QString LOOSE_CARDS_TITLE_STYLE =
    QStringLiteral("QLabel { background-color: #6b4a3a; color: #f5e6d3; border: 1px dashed #8a5e44; "
                   "border-radius: 4px; padding: 6px 8px; font-weight: bold; }");

// Takes every widget out of a layout and deletes it once the current event is over.
void clear_layout(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace

WorkBoxWidget::WorkBoxWidget(std::shared_ptr<WorkBox> work_box, PlannerHost& host, QWidget* parent)
    : QWidget(parent), work_box(std::move(work_box)), host_(host), cards_container_(new QWidget),
      cards_layout_(new QVBoxLayout(cards_container_))
{
    setFixedWidth(BOX_WIDTH);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(WORK_BOX_MARGIN, WORK_BOX_MARGIN, WORK_BOX_MARGIN, WORK_BOX_MARGIN);
    auto* title = new QLabel(this->work_box ? this->work_box->name : LOOSE_CARDS_TITLE);
    title->setAlignment(Qt::AlignCenter);
    title->setTextFormat(Qt::PlainText);
    if (this->work_box)
        title->setProperty("class", QStringLiteral("workbox"));
    else
        title->setStyleSheet(LOOSE_CARDS_TITLE_STYLE);
    layout->addWidget(title);
    cards_container_->setProperty("class", QStringLiteral("wallet2"));
    cards_layout_->setContentsMargins(0, 0, 0, 0);
    cards_layout_->setSpacing(WORK_BOX_CARD_SPACING);
    layout->addWidget(cards_container_);
    rebuild();
}

CardContainer WorkBoxWidget::container() const { return work_box ? CardContainer(work_box) : LOOSE_CARDS; }

void WorkBoxWidget::rebuild()
{
    clear_layout(*cards_layout_);
    for (const auto& card : card_list(host_.project(), container()))
        cards_layout_->addWidget(new CardWidget(card, host_));
    cards_container_->setVisible(cards_layout_->count() > 0);
}

QList<CardWidget*> WorkBoxWidget::card_widgets() const
{
    QList<CardWidget*> widgets;
    for (int i = 0; i < cards_layout_->count(); ++i)
        if (auto* widget = qobject_cast<CardWidget*>(cards_layout_->itemAt(i)->widget()))
            widgets.append(widget);
    return widgets;
}

void WorkBoxWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (accepts_card_drag(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WorkBoxWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (accepts_card_drag(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WorkBoxWidget::dropEvent(QDropEvent* event)
{
    const int y = cards_container_->mapFrom(this, event->position().toPoint()).y();
    const int slot = card_drop_slot(card_widgets(), card_list(host_.project(), container()), y);
    if (host_.drop_cards(*event->mimeData(), container(), slot))
        event->acceptProposedAction();
    else
        event->ignore();
}

WorkArea::WorkArea(PlannerHost& host, QWidget* parent) : QWidget(parent), host_(host), flow_(new FlowLayout(this))
{
    flow_->setSpacing(WORK_AREA_SPACING);
    flow_->setContentsMargins(WORK_AREA_MARGIN, WORK_AREA_MARGIN, WORK_AREA_MARGIN, WORK_AREA_MARGIN);
}

void WorkArea::rebuild()
{
    clear_layout(*flow_);
    for (const auto& box : host_.project().work_boxes)
        flow_->addWidget(new WorkBoxWidget(box, host_));
    flow_->addWidget(new WorkBoxWidget(nullptr, host_));
}

void WorkArea::rebuild_container(const CardContainer& container)
{
    for (WorkBoxWidget* box : boxes())
        if (same_container(box->container(), container))
            box->rebuild();
}

QList<WorkBoxWidget*> WorkArea::boxes() const
{
    QList<WorkBoxWidget*> list;
    for (int i = 0; i < flow_->count(); ++i)
        if (auto* box = qobject_cast<WorkBoxWidget*>(flow_->itemAt(i)->widget()))
            list.append(box);
    return list;
}
