// A strip's row on the Timeline tab's canvas: the scene grid in the strip's colours, the cards of
// the strip placed by the tab in their columns and lanes, and lane hints while a card is dragged.
// It takes card drops and offers adding a card, editing and deleting the strip on its background.
#pragma once

#include "model/timeline.h"

#include <QHash>
#include <QWidget>

struct Card;
class QMenu;
class TimeCardWidget;
class TimelineWidget;

class StripContent : public QWidget {
    Q_OBJECT
public:
    StripContent(std::shared_ptr<Strip> strip, TimelineWidget& timeline, QWidget* parent = nullptr);

    const std::shared_ptr<Strip> strip;
    // The row's card widgets in layout order.
    QList<TimeCardWidget*> card_widgets;

    // Shows these cards (in layout order) where their lanes and columns put them, keeping the
    // widget of a card that was shown already; the others' widgets go.
    void place_cards(const QList<std::shared_ptr<Card>>& cards);
    // Hands a widget over to a drag: the row no longer lists or places it.
    void release_card_widget(TimeCardWidget* widget);
    // The column under a canvas-free x in this row.
    int column_at(int x) const;
    // Fills the background menu for a click at `pos`; empty when the strip is collapsed.
    void fill_context_menu(QMenu& menu, const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _paint_lane_hints(QPainter& painter, const QColor& line);

    TimelineWidget& timeline_;
    QHash<QString, TimeCardWidget*> widgets_by_card_;
};
