// The grid of index cards under a book, act or chapter: one card per child in the story's
// order, laid out in as many columns as fit. Cards are added, deleted and reordered by dragging
// through the outliner model, so the project and the outliner change with the grid at once.
#pragma once

#include "model/outline_object.h"
#include "outline/child_item_widget.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class IndexCardHost;
class OutlinerModel;
class QGridLayout;
class QMenu;
class QPushButton;

// The two fields of a card, in the order Tab visits them.
enum class CardField { title, summary };

class ChildItemContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int COLUMN_WIDTH = 320;
    static constexpr int ROW_HEIGHT = 285;

    ChildItemContainer(IndexCardHost& host, const OutlineObject& parent_object, QWidget* parent = nullptr);

    IndexCardHost& host;
    const OutlineObject item_model;
    const QString child_type;  // "Act", "Chapter" or "Scene"
    QList<ChildItemWidget*> item_widgets;
    QGridLayout* grid = nullptr;
    int max_cols = 1;
    // The drop line on show: one card's edge, the two edges facing across a gap, or nothing.
    QList<std::pair<QPointer<ChildItemWidget>, DropEdge>> highlighted;
    QPushButton* add_button = nullptr;  // offered while there are no cards

    // The parent's children as the project holds them.
    QList<OutlineObject> items() const { return outline_children(item_model); }
    // Cards for the children in the project's order: new children get a card, cards of removed
    // children are discarded, the others are kept as they are (a field keeps its focus).
    void populate_widgets();
    // The same over several turns of the event loop, so a large grid never holds the window: the
    // new cards one turn's share allows now, in reading order, the rest on the turns after.
    // populate_widgets, and every edit of the grid, finish it at once.
    void populate_widgets_in_slices();
    // Whether cards are still to come from populate_widgets_in_slices.
    bool is_populating() const { return slice_timer_.isActive(); }
    void _update_layout();
    // Adds a child named "New <label>", at the end or right after the card at `after_index`;
    // returns its card, or nullptr when the outliner did not take it.
    ChildItemWidget* add_item(std::optional<int> after_index = std::nullopt);
    void remove_item(ChildItemWidget* card);
    void focus_next_field(ChildItemWidget* card, CardField field, bool backward);
    void _add_first_card();
    ChildItemWidget* get_card_at_pos(const QPoint& point) const;
    ChildItemWidget* _find_closest_card(const QPoint& point) const;
    QMenu* create_context_menu(const QPoint& point);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where a drop at a point lands: before (left half) or after the card there or nearest.
    struct DropSlot {
        ChildItemWidget* target = nullptr;
        int index = 0;
        bool left_half = true;
    };
    std::optional<DropSlot> _drop_slot(const QPoint& point) const;
    void _show_drop_highlight(const DropSlot& slot);
    void _clear_drop_highlight();
    // Runs an edit of the parent's children through the outliner, marks the project changed when
    // the children changed, and brings the cards in line.
    void _change_children(const std::function<void(OutlinerModel&)>& change);
    // Brings the cards in line with the children; with a deadline (on the clock's monotonic
    // count) it makes new cards only until then, a few at least, and leaves the rest to the next
    // turn.
    void _populate(std::optional<qint64> deadline_ms);
    // Makes the cards a sliced populate still owes, before an edit that goes by the cards' order.
    void _finish_populating();
    void _focus_title_later(ChildItemWidget* card);
    ChildItemWidget* _card_for(const OutlineObject& child) const;
    QString _child_label() const;

    // The children the last populate found: the grid's extent while their cards are still coming.
    qsizetype child_count_ = 0;
    QTimer slice_timer_;
};
