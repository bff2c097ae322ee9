/*
 * Shows the cards of one container under a title: those of a work box or, in the subclass with a
 * null work_box, the loose cards. rebuild() reads the cards from the host's project and makes a
 * widget for each one the filter passes. Menu entries and drops go to undo commands or the host,
 * so the widget does not edit the card lists itself. A left press is remembered in press_pos_,
 * from which a later move can start dragging the whole box.
 */
#include "planning/work_box_widget.h"

#include "model/card_commands.h"
#include "model/mime_types.h"
#include "planning/card_widget.h"
#include "planning/filter_widget.h"
#include "planning/layout_clearing.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "planning/work_box_column_flow_layout.h"
#include "planning/work_box_commands.h"
#include "platform/prompts.h"

#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int WORK_BOX_MARGIN = 10;
constexpr int WORK_BOX_CARD_SPACING = 5;

const QString LOOSE_CARDS_TITLE_STYLE =
    QStringLiteral("QLabel { background-color: #6b4a3a; color: #f5e6d3; border: 1px dashed #8a5e44; "
                   "border-radius: 4px; padding: 6px 8px; font-weight: bold; }");

}  // namespace

// Needs a real box, as its name is read at once. The pointer is passed on as a copy because the
// same call reads the name through it, and the order in which arguments are evaluated is not
// fixed.
WorkBoxWidget::WorkBoxWidget(std::shared_ptr<WorkBox> work_box, PlannerHost& host, const FilterWidget& filter,
                             QWidget* parent)
    : WorkBoxWidget(work_box, work_box->name, host, filter, parent)
{
    title_->setProperty("class", QStringLiteral("workbox"));
    // The board's layout reads this property to build its columns. It is a copy of the flag at
    // construction, so a later change of the flag takes effect when the board makes new widgets.
    setProperty(STACK_WITH_PREVIOUS_PROPERTY, this->work_box->stack_with_previous);
}

WorkBoxWidget::WorkBoxWidget(std::shared_ptr<WorkBox> work_box, const QString& title, PlannerHost& host,
                             const FilterWidget& filter, QWidget* parent)
    : QWidget(parent), work_box(std::move(work_box)), host_(host), filter_(filter), title_(new QLabel(title, this)),
      cards_container_(new QWidget(this)), cards_layout_(new QVBoxLayout(cards_container_))
{
    setFixedWidth(BOX_WIDTH);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WorkBoxWidget::show_context_menu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(WORK_BOX_MARGIN, WORK_BOX_MARGIN, WORK_BOX_MARGIN, WORK_BOX_MARGIN);
    title_->setAlignment(Qt::AlignCenter);
    // Box names are typed by the user; as plain text, a name with markup in it shows as it was
    // typed.
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_);
    cards_container_->setProperty("class", QStringLiteral("wallet2"));
    cards_layout_->setContentsMargins(0, 0, 0, 0);
    cards_layout_->setSpacing(WORK_BOX_CARD_SPACING);
    layout->addWidget(cards_container_);
    rebuild();
}

void WorkBoxWidget::rebuild()
{
    clear_layout(*cards_layout_);
    for (const auto& card : card_list(host_.project(), container()))
        if (filter_.matches(*card))
            cards_layout_->addWidget(new CardWidget(card, host_, cards_container_));
    // An empty container is hidden so that the box layout leaves no spacing for it under the
    // title.
    cards_container_->setVisible(cards_layout_->count() > 0);
}

QList<CardWidget*> WorkBoxWidget::card_widgets() const
{
    QList<CardWidget*> widgets;
    // In layout order, top down, which is the order of the cards that passed the filter.
    for (int i = 0; i < cards_layout_->count(); ++i)
        if (auto* widget = qobject_cast<CardWidget*>(cards_layout_->itemAt(i)->widget()))
            widgets.append(widget);
    return widgets;
}

// ---- Menu ----

void WorkBoxWidget::show_context_menu(const QPoint& position)
{
    QMenu menu(this);
    fill_context_menu(menu);
    menu.exec(mapToGlobal(position));
}

void WorkBoxWidget::fill_context_menu(QMenu& menu)
{
    // container() is asked when the entry is chosen, not when the menu is filled.
    QAction* add = menu.addAction(tr("Add Card"), this, [this] { host_.add_card(container()); });
    add->setEnabled(bool(host_.add_card));
    menu.addAction(tr("Empty Cards"), this, &WorkBoxWidget::empty_cards);
    menu.addAction(tr("Delete Cards"), this, &WorkBoxWidget::delete_cards);
    menu.addAction(tr("Rename Box"), this, &WorkBoxWidget::rename_box);
    menu.addAction(tr("Delete Box"), this, &WorkBoxWidget::delete_box);
}

void WorkBoxWidget::empty_cards() { host_.undo_stack().push(new EmptyCardsCommand(host_.commands(), container())); }

void WorkBoxWidget::delete_cards() { host_.undo_stack().push(new DeleteCardsCommand(host_.commands(), container())); }

void WorkBoxWidget::rename_box()
{
    // The loose cards' box has no work box and so nothing to rename.
    if (!work_box)
        return;
    const std::optional<QString> name =
        prompts().text_input(host_.window().planner_dialog_parent(), tr("Rename Box"), tr("New Name:"), work_box->name);
    // A missing or blank name leaves the box as it is, with no undo step; any other is passed on
    // as typed.
    if (name && !name->trimmed().isEmpty())
        host_.undo_stack().push(new RenameWorkBoxCommand(host_.commands(), work_box, *name));
}

void WorkBoxWidget::delete_box()
{
    // No question: undo brings the box back with its cards.
    if (work_box)
        host_.undo_stack().push(new DeleteWorkBoxCommand(host_.commands(), work_box));
}

// ---- Dragging the box ----

void WorkBoxWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        press_pos_ = event->position().toPoint();
        // An accepted press brings the following moves to this widget and does not go on to the
        // board's own press handler.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WorkBoxWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Also guards the hot spot below, which reads press_pos_ and needs a press to have been
    // stored.
    if (!is_drag_start(*event, press_pos_)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    auto* drag = new QDrag(this);
    // work_box is set here, since the loose cards' widget overrides this handler and starts no
    // drag.
    drag->setMimeData(id_drag_data(WORKBOX_MIME, work_box->id));
    drag->setPixmap(grab());
    drag->setHotSpot(*press_pos_);
    // The drop rebuilds the whole board, which may delete this box before exec returns.
    const QPointer<WorkBoxWidget> self(this);
    drag->exec(Qt::MoveAction);
    // Forgetting the press means that another drag needs a new one.
    if (self)
        press_pos_.reset();
}

// ---- Card drops ----

void WorkBoxWidget::dragEnterEvent(QDragEnterEvent* event)
{
    take_card_drag(*event);  // a box drag goes on to the work area
}

// Judged again at each move, by the same rule as on entry.
void WorkBoxWidget::dragMoveEvent(QDragMoveEvent* event) { take_card_drag(*event); }

void WorkBoxWidget::dropEvent(QDropEvent* event)
{
    if (!take_card_drag(*event))
        return;
    // The event's point is relative to this box, while the card widgets lie in the container, so
    // the height is converted before it is compared with them.
    const int y = cards_container_->mapFrom(this, event->position().toPoint()).y();
    // Takes both the shown widgets and the full card list, since a filter can make the two differ.
    const int slot = card_drop_slot(card_widgets(), card_list(host_.project(), container()), y);
    settle_drop(*event, host_.drop_cards(*event->mimeData(), container(), slot));
}

// ---- The loose cards ----

UncategorizedWidget::UncategorizedWidget(PlannerHost& host, const FilterWidget& filter, QWidget* parent)
    : WorkBoxWidget(nullptr, TITLE, host, filter, parent)
{
    // The base constructor that takes a title is used because the other one reads from the work
    // box, which is null here. No stacking property is set either, so the layout starts a new
    // column for this box.
    title_label()->setStyleSheet(LOOSE_CARDS_TITLE_STYLE);
}

void UncategorizedWidget::fill_context_menu(QMenu& menu)
{
    // Replaces the base menu instead of extending it: with no work box there is nothing to rename
    // or delete.
    QAction* add = menu.addAction(tr("Add Card"), this, [this] { host_.add_card(LOOSE_CARDS); });
    add->setEnabled(bool(host_.add_card));
    menu.addAction(tr("Delete Cards"), this, &WorkBoxWidget::delete_cards);
}

void UncategorizedWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The loose cards' box has no place to move to: it is always last.
    QWidget::mouseMoveEvent(event);
}

#include "moc_work_box_widget.cpp"
