// One index card on the planner board and in the work boxes: the card's text (with its icon and
// picture) in its colour theme, selectable, draggable alone or with the other selected cards, and
// a drop target that puts dragged cards before or after it.
#pragma once

#include "model/card.h"
#include "planning/planner_target.h"

#include <QWidget>

class PlannerHost;
class QLabel;

class CardWidget : public QWidget, public PlannerTargetWidget {
    Q_OBJECT
public:
    static constexpr int CARD_WIDTH = 200;
    static constexpr int LABEL_WIDTH = 190;

    CardWidget(std::shared_ptr<Card> card, PlannerHost& host, QWidget* parent = nullptr);

    const std::shared_ptr<Card> card;

    void apply_theme();
    void adjust_height();
    QSize sizeHint() const override;
    // The card is as tall as its size hint says; its label's own height for width is taken
    // before the label's style sheet has given it its padding.
    bool hasHeightForWidth() const override { return false; }
    void edit_card();
    void delete_card();

    // The drag picture of `count` selected cards: up to three stacked layers of the card and a
    // badge with the count.
    static QPixmap multi_card_drag_pixmap(const QPixmap& card_picture, int count);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label_html() const;
    bool _drags_selection() const;
    void _start_drag();

    PlannerHost& host_;
    QLabel* label_;
    std::optional<QPoint> press_pos_;
    mutable std::optional<QSize> size_hint_;
    bool pending_single_select_ = false;
};

// Where a drop lands among the shown cards of a container: before the first card whose middle lies
// below `y` (as that card's position in `cards`), else after the last shown card, else 0.
int card_drop_slot(const QList<CardWidget*>& shown, const QList<std::shared_ptr<Card>>& cards, int y);
