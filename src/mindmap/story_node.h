// One book, act, chapter, scene or card on the mind map: a round bubble, or a rectangle for a
// card. A node never keeps the text it shows: title, summary, status and card text are read from
// the model object it wraps each time, so the canvas cannot drift from the project.
#pragma once

#include "model/story_object.h"

#include <QFont>
#include <QGraphicsObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class MindmapEdge;
class MindmapInlineEditor;
class MindmapGestures;
class PendingEdits;
class StoryNode;

// What a node asks of the tab that holds it.
class StoryNodeHost {
public:
    virtual ~StoryNodeHost() = default;
    // The user's word for a level; "Card" for cards.
    virtual QString _label_for_level(const QString& level) const = 0;
    // The node became selected; the tab coalesces a burst of these into one update.
    virtual void _schedule_selection_update(StoryNode* node) = 0;
    // The node stands somewhere new; the canvas keeps it within reach.
    virtual void _node_moved(StoryNode& node) = 0;
    // The inline editor committed a new name or card text.
    virtual void _rename_node(StoryNode& node, const QString& old_text, const QString& new_text) = 0;
    // The mouse gestures beyond Qt's own selecting and dragging.
    virtual MindmapGestures& _gestures() = 0;
    // Where the inline editor registers a name or text typed but not yet committed.
    virtual PendingEdits& pending_edits() = 0;
    // The node's context menu at a screen point.
    virtual void _show_node_menu(StoryNode& node, QPoint screen_pos) = 0;
};

// One piece of a bubble's writing: the number (a root's level) in bold, or the wrapped title.
struct BubbleLabel {
    QRectF box;  // in the node's coordinates; the text is centred in it
    int flags = 0;
    QFont font;
    QString text;
};

class StoryNode : public QGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(qreal highlight READ highlight WRITE set_highlight)
public:
    StoryNode(StoryObject model_obj, StoryNodeHost& tab);
    ~StoryNode() override;

    const StoryObject model_obj;
    const QString model_id;
    const QString level;
    StoryNode* parent_node = nullptr;
    QList<StoryNode*> children;
    MindmapEdge* edge = nullptr;  // to the parent; none for a book
    // Its children are folded into it.
    bool _children_hidden = false;

    bool is_card() const { return level == QLatin1String("Card"); }
    // The wrapped card; none for the other levels.
    std::shared_ptr<Card> card() const;
    double radius() const;
    // The live title while the inline editor is open; a card's text as plain text; else the name.
    QString title() const;
    QString summary() const;
    void set_summary(const QString& summary);
    // Empty for scenes and other levels outside a scene's status.
    QString scene_status() const;

    // Set by the tab over the whole tree at once; 0 for a book and in the paratext act.
    void set_numbering(int absolute_number, bool in_paratext);
    int absolute_number() const { return absolute_number_; }
    bool in_paratext() const { return in_paratext_; }
    QString number_label() const;
    QString full_title() const;
    double card_height() const;
    // The writing of a bubble as it is painted, in the ink of bubble_look; none for a card.
    QList<BubbleLabel> bubble_labels() const;
    // Where a card's text is painted, in the node's coordinates.
    QRectF card_text_area() const;

    // This node and every descendant of `wanted_level`, depth first in child order.
    QList<StoryNode*> iter_level(const QString& wanted_level);

    qreal highlight() const { return highlight_; }
    void set_highlight(qreal strength);
    void pulse_focus();

    void start_inline_edit();
    // Ends the inline edit from within the editor's own event: a card's new text goes in after it.
    void finish_inline_edit(bool accept);
    // Ends the inline edit and commits what was typed at once, as a save or close needs.
    void commit_inline_edit_now();
    bool inline_editor_open() const { return editor_ != nullptr; }
    MindmapInlineEditor* inline_editor() const { return editor_; }
    // The editor's text changed: the live title follows and a card grows or shrinks with it.
    void follow_editor_text(const QString& text);

    void _hide_children_visually(bool animate);
    void _show_children_visually(bool animate);

    // Redraws the connector to the parent and those to the children.
    void redraw_connectors();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    // Where a folded-away node stood relative to the folding node's centre, and how it looked.
    struct Stash {
        QPointF offset;
        qreal scale = 1.0;
        qreal opacity = 1.0;
    };

    QList<StoryNode*> _fold_affected() const;
    QRectF _body_rect() const;
    QString _committed_text() const;
    void _end_inline_edit(bool accept, bool inside_editor_event);
    void _paint_body(QPainter& painter, bool selected) const;
    // Far out, where text cannot be read: the body in one colour, and the selection.
    void _paint_distant(QPainter& painter, bool selected) const;
    void _paint_ring(QPainter& painter, bool selected) const;
    void _paint_text(QPainter& painter) const;
    void _paint_badge(QPainter& painter) const;

    StoryNodeHost& tab_;
    int absolute_number_ = 0;
    bool in_paratext_ = false;
    bool hovered_ = false;
    qreal highlight_ = 0;
    std::optional<QString> live_title_;
    MindmapInlineEditor* editor_ = nullptr;
    std::optional<Stash> stash_;
    mutable QString measured_text_;
    mutable std::optional<int> measured_icon_;
    mutable double measured_height_ = -1;
};
