/*
 * Shows one card as a rich text label inside a fixed-width widget and turns mouse input into
 * selection, drags, drops and edits. A press either changes the selection at once or, on a card of
 * a multiple selection, leaves that to the release, so that a move in between can drag the whole
 * group. Selection, undo stack and project all belong to the planner host; the widget keeps only
 * the press point, the pending flag and a measured size. Changes to the card list go through
 * commands or the host, which look the card up in the project first.
 */
#include "planning/card_widget.h"

#include "model/card_commands.h"
#include "model/color_tables.h"
#include "planning/merge_split_menu.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "planning/planner_lookups.h"
#include "widgets/card_face.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int CARD_MARGIN = 5;
constexpr int CARD_ICON_SIDE = 18;
constexpr int THUMBNAIL_WIDTH = 180;
constexpr int MIN_CARD_HEIGHT = 40;
constexpr int MAX_DRAG_LAYERS = 3;
constexpr int LAYER_OFFSET = 4;
constexpr int BADGE_DIAMETER = 22;
constexpr QPoint MULTI_DRAG_HOT_SPOT(20, 20);

}  // namespace

// The base is initialised before the members, so it receives the card before the parameter is
// moved from. In the body the name card means that emptied parameter, which is why the body works
// through methods that read the member.
CardWidget::CardWidget(std::shared_ptr<Card> card, PlannerHost& host, QWidget* parent)
    : QWidget(parent), PlannerTargetWidget(card), card(std::move(card)), host_(host), label_(new QLabel(this))
{
    setFixedWidth(CARD_WIDTH);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(CARD_MARGIN, CARD_MARGIN, CARD_MARGIN, CARD_MARGIN);
    layout->setSpacing(0);
    label_->setTextFormat(Qt::RichText);
    label_->setText(_label_html());
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Presses and moves over the label must reach this widget, which handles selection and
    // dragging.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label_);
    // The style sheet adds padding and a border to the label, so it is set before the height is
    // measured.
    apply_theme();
    adjust_height();
    setCursor(Qt::OpenHandCursor);
    setAcceptDrops(true);
}

QString CardWidget::_label_html() const { return card_face_html(*card, CARD_ICON_SIDE, THUMBNAIL_WIDTH); }

void CardWidget::apply_theme()
{
    const CardTheme& theme = card_theme(card->theme);
    // The label is the card's face; the widget around it only frames the selection outline.
    label_->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; "
                                         "border-radius: 4px; padding: 10px; }")
                              .arg(QLatin1String(theme.bg), QLatin1String(theme.text), QLatin1String(theme.border)));
}

void CardWidget::adjust_height()
{
    label_->setFixedWidth(LABEL_WIDTH);
    label_->adjustSize();
    adjustSize();
}

QSize CardWidget::sizeHint() const
{
    // Measured once and kept for the widget's life; no method here clears it.
    if (!size_hint_) {
        // Measured on the label itself, padding and border included (its style sheet applies them
        // once it is polished), so no line is cut off.
        label_->ensurePolished();
        const int text_height = label_->heightForWidth(LABEL_WIDTH);
        // A label 60 high gives 60 + 2 * 5 = 70, while one 20 high would give 30 and is raised to
        // the minimum of 40.
        size_hint_ = QSize(CARD_WIDTH, std::max(MIN_CARD_HEIGHT, text_height + 2 * CARD_MARGIN));
    }
    return *size_hint_;
}

void CardWidget::edit_card()
{
    if (host_.edit_card)
        host_.edit_card(card, this);
}

void CardWidget::delete_card()
{
    // The card is looked up again by its id, so the command gets the container that holds it now,
    // and a card already gone from the project makes no undo step.
    if (const FoundCard found = find_card_by_id(host_.project(), card->id))
        host_.undo_stack().push(new DeleteCardCommand(host_.commands(), found.card, found.container));
}

bool CardWidget::_drags_selection() const
{
    return host_.planner_selection_level() == PlannerLevel::Card && host_.planner_is_selected(card)
           && host_.planner_selection_items().size() >= 2;
}

void CardWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Kept both for telling a drag from a click and as the hot spot of a single-card drag.
    press_pos_ = event->position().toPoint();
    pending_single_select_ = false;
    if (event->modifiers() & Qt::ShiftModifier)
        host_.planner_extend_selection_to(card, PlannerLevel::Card);
    else if (event->modifiers() & Qt::ControlModifier)
        host_.planner_toggle_selection(card, PlannerLevel::Card);
    else if (_drags_selection())
        pending_single_select_ = true;  // a drag may still carry the whole selection
    else
        host_.planner_set_single_selection(card, PlannerLevel::Card);
    event->accept();
}

void CardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a drag in between, the press was a plain click, so the selection shrinks to this
    // card. The exchange clears the flag in the same step, so it acts once.
    if (event->button() == Qt::LeftButton && std::exchange(pending_single_select_, false))
        host_.planner_set_single_selection(card, PlannerLevel::Card);
    QWidget::mouseReleaseEvent(event);
}

void CardWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!is_drag_start(*event, press_pos_)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The press has become a drag, so a later release must not reduce the selection to this card.
    pending_single_select_ = false;
    _start_drag();
}

void CardWidget::_start_drag()
{
    auto* drag = new QDrag(this);
    const QPixmap picture = grab();
    // Selected items are variants, and only those holding a card are gathered. The pressed card's
    // own id goes along separately from the list of all the dragged ones.
    if (_drags_selection()) {
        QList<std::shared_ptr<Card>> selected;
        for (const StoryObject& item : host_.planner_selection_items())
            if (const auto* held = std::get_if<std::shared_ptr<Card>>(&item))
                selected.append(*held);
        drag->setMimeData(card_drag_data(card->id, card_ids_in_project_order(host_.project(), selected)));
        drag->setPixmap(multi_card_drag_pixmap(picture, int(selected.size())));
        drag->setHotSpot(MULTI_DRAG_HOT_SPOT);
    } else {
        drag->setMimeData(card_drag_data(card->id));
        drag->setPixmap(picture);
        drag->setHotSpot(press_pos_.value_or(QPoint()));
    }
    // The drop may rebuild the box that holds this card, deleting it before exec returns.
    const QPointer<CardWidget> self(this);
    // Blocks in its own event loop until the drag ends, so members may be touched afterwards only
    // through the check on self.
    drag->exec(Qt::MoveAction);
    if (self)
        press_pos_.reset();
}

QPixmap CardWidget::multi_card_drag_pixmap(const QPixmap& card_picture, int count)
{
    const int layers = std::min(MAX_DRAG_LAYERS, count);
    // Room for the offset layers and the badge: a count of 5 shows 3 layers and gives 4 * 2 + 6 =
    // 14, a count of 1 gives 6.
    const int extra = LAYER_OFFSET * (layers - 1) + 6;
    const qreal ratio = card_picture.devicePixelRatio();
    const QSize card_size = card_picture.deviceIndependentSize().toSize();
    // The pixmap is sized in device pixels, and setting the ratio then lets the painter work in
    // logical ones. A 200 by 70 card with 14 extra at ratio 2 needs 428 by 168.
    QPixmap stack((card_size + QSize(extra, extra)) * ratio);
    stack.setDevicePixelRatio(ratio);
    stack.fill(Qt::transparent);
    QPainter painter(&stack);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from the back forward so nearer layers cover farther ones: layer 2 at (8, 8) with
    // opacity 0.31, then layer 1 at (4, 4) with 0.43.
    for (int i = layers - 1; i >= 1; --i) {
        painter.setOpacity(0.55 - 0.12 * i);
        painter.drawPixmap(QPoint(LAYER_OFFSET * i, LAYER_OFFSET * i), card_picture);
    }
    painter.setOpacity(1.0);
    painter.drawPixmap(QPoint(0, 0), card_picture);
    if (count > 1) {
        // Set 2 pixels in from the top right corner: with a card 200 wide and 14 extra, the badge
        // starts at 190 and ends at 212 of 214.
        const QRect badge(card_size.width() + extra - 2 - BADGE_DIAMETER, 2, BADGE_DIAMETER, BADGE_DIAMETER);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SELECTION_COLOUR);
        painter.drawEllipse(badge);
        QFont font = painter.font();
        font.setBold(true);
        font.setPointSize(9);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(count));
    }
    return stack;
}

void CardWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        edit_card();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void CardWidget::dragEnterEvent(QDragEnterEvent* event) { take_card_drag(*event); }

void CardWidget::dragMoveEvent(QDragMoveEvent* event) { take_card_drag(*event); }

void CardWidget::dropEvent(QDropEvent* event)
{
    const std::optional<CardContainer> container = find_card_container(host_.project(), card);
    if (!container) {
        event->ignore();
        return;
    }
    const int below = event->position().toPoint().y() > height() / 2 ? 1 : 0;
    // The slot counts positions in the container's full list, not among the shown cards. On a card
    // 70 high at index 3, a drop at y 20 gives slot 3 and one at y 50 gives slot 4.
    const int slot = int(card_list(host_.project(), *container).indexOf(card)) + below;
    settle_drop(*event, host_.drop_cards(*event->mimeData(), *container, slot));
}

void CardWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* edit = menu.addAction(tr("Edit Card"), this, &CardWidget::edit_card);
    // The host's edit callback may be unset; edit_card then does nothing, so the entry is greyed
    // out.
    edit->setEnabled(bool(host_.edit_card));
    menu.addAction(tr("Delete Card"), this, &CardWidget::delete_card);
    _planner_append_merge_split(menu, host_, card, this);
    menu.exec(event->globalPos());
}

void CardWidget::paintEvent(QPaintEvent* event)
{
    // The label is a child and paints after this, so the outline shows only where the label leaves
    // room, chiefly in the margin.
    QWidget::paintEvent(event);
    if (host_.planner_is_selected(card))
        paint_selection_outline(*this);
}

// Expects the shown widgets from top to bottom. A filter may hide cards between them, so positions
// come from the full list: with cards 0 and 3 shown, a point between their middles gives 3 and one
// below both gives 4.
int card_drop_slot(const QList<CardWidget*>& shown, const QList<std::shared_ptr<Card>>& cards, int y)
{
    for (const CardWidget* widget : shown)
        if (widget->y() + widget->height() / 2 > y)
            return int(cards.indexOf(widget->card));
    return shown.isEmpty() ? 0 : int(cards.indexOf(shown.last()->card)) + 1;
}

#include "moc_card_widget.cpp"
