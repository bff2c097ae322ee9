/*
 * Keeps one story object's place on the canvas: its text and measured height, its inline editing,
 * the folding of its descendants and its mouse events. Text is read from the model unless an
 * editor is open, when the live title stands in for it. Edits go back through the host's rename,
 * and the host also hears of moves and selection. Mouse events are offered to the host's gestures,
 * which can take a press or a drag away from Qt's own handling. Folding stashes each descendant's
 * offset, scale and opacity, and unfolding plays them back.
 */
#include "mindmap/story_node.h"

#include "model/card.h"
#include "model/story_tree.h"
#include "mindmap/mindmap_card_look.h"
#include "mindmap/mindmap_edge.h"
#include "mindmap/mindmap_inline_editor.h"
#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_gestures.h"
#include "planning/planning_log.h"
#include "platform/guarded.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QTextDocument>
#include <QTimer>

namespace {

constexpr int PULSE_MS = 900;
constexpr int FOLD_MS = 350;
constexpr int UNFOLD_MS = 400;
constexpr int FADE_MS = 300;
// Small but not zero, because a transform with zero scale cannot be inverted.
constexpr qreal FOLDED_SCALE = 0.01;

}  // namespace

// The parameter hides the member of the same name and has been moved from, so the id and level are
// read through this->model_obj, which is declared, and so initialised, before them.
StoryNode::StoryNode(StoryObject model_obj, StoryNodeHost& tab)
    : model_obj(std::move(model_obj)), model_id(story_id(this->model_obj)), level(_level_of_model(this->model_obj)),
      tab_(tab)
{
    // Without ItemSendsGeometryChanges, itemChange would not hear of new positions, and connectors
    // would stay behind when a node moves.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(NODE_Z);
    // Panning moves cached pictures instead of painting every bubble again.
    setCacheMode(DeviceCoordinateCache);
}

StoryNode::~StoryNode() = default;

std::shared_ptr<Card> StoryNode::card() const
{
    const auto* card = std::get_if<std::shared_ptr<Card>>(&model_obj);
    return card ? *card : nullptr;
}

double StoryNode::radius() const { return level_radius(level); }

QString StoryNode::title() const
{
    if (live_title_)
        return *live_title_;
    if (const auto held = card())
        return _strip_html(held->text);
    return story_name(model_obj);
}

QString StoryNode::summary() const
{
    const QString* summary = story_summary(model_obj);
    return summary ? *summary : QString();
}

// An object without a summary yields null, and the new text is then dropped silently.
void StoryNode::set_summary(const QString& summary)
{
    if (QString* stored = story_summary(model_obj))
        *stored = summary;
}

QString StoryNode::scene_status() const
{
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&model_obj);
    // Whatever is not a scene counts as final.
    return scene ? (*scene)->current_version_status() : QStringLiteral("Final");
}

void StoryNode::set_numbering(int absolute_number, bool in_paratext)
{
    if (absolute_number_ == absolute_number && in_paratext_ == in_paratext)
        return;
    absolute_number_ = absolute_number;
    in_paratext_ = in_paratext;
    update();
}

QString StoryNode::number_label() const
{
    // A root and everything in the paratext go unnumbered, and full_title then shows the bare
    // title without a colon.
    if (!parent_node || in_paratext_)
        return {};
    return QStringLiteral("%1 %2").arg(tab_._label_for_level(level)).arg(absolute_number_);
}

QString StoryNode::full_title() const
{
    const QString label = number_label();
    return label.isEmpty() ? title() : label + QStringLiteral(": ") + title();
}

double StoryNode::card_height() const
{
    const auto held = card();
    if (!held)
        return CARD_H_MIN;
    // Measured again only when the text or icon changed: the canvas asks for the height on every
    // paint and hit test, and a thousand cards laid out each time would stall panning.
    const QString& text = live_title_ ? *live_title_ : held->text;
    if (measured_height_ < 0 || text != measured_text_ || held->icon != measured_icon_) {
        // Measured on a copy, so text still being typed never reaches the model's card.
        Card measured(*held);
        measured.text = text;
        QTextDocument document;
        fill_card_document(document, measured);
        measured_text_ = text;
        measured_icon_ = held->icon;
        measured_height_ = std::max(CARD_H_MIN, document.size().height() + CARD_PADDING_V);
    }
    return measured_height_;
}

// The search goes on below a match, so nested nodes of the same level would be found too.
QList<StoryNode*> StoryNode::iter_level(const QString& wanted_level)
{
    QList<StoryNode*> found;
    if (level == wanted_level)
        found.append(this);
    for (StoryNode* child : std::as_const(children))
        found += child->iter_level(wanted_level);
    return found;
}

void StoryNode::set_highlight(qreal strength)
{
    highlight_ = strength;
    update();
}

// Runs the highlight property from full to nothing; each step repaints the node through
// set_highlight.
void StoryNode::pulse_focus() { animate_property(this, "highlight", 1.0, 0.0, PULSE_MS, QEasingCurve::OutCubic); }

void StoryNode::start_inline_edit()
{
    if (editor_)
        return;
    const QString start = title();
    QSize size;
    QColor text_colour = bubble_look(level, in_paratext_, scene_status()).label;
    if (const auto held = card()) {
        size = QSize(int(CARD_W - CARD_PADDING_H + 2), std::max(28, int(card_height() - CARD_PADDING_V + 2)));
        text_colour = bubble_card_look(held->theme).text;
    } else {
        size = QSize(int(1.5 * radius()), 24);
    }
    // From here on title() and card_height() follow the editor, not the model. Setting editor_
    // below also stops paint from drawing the text underneath it.
    live_title_ = start;
    editor_ = new MindmapInlineEditor(*this, tab_.pending_edits(), is_card(), start, size, text_colour);
    editor_->focus_and_select_all();
    update();
}

void StoryNode::follow_editor_text(const QString& text)
{
    if (!editor_)
        return;
    // Must come before the live title changes: a card's bounding rectangle depends on its text,
    // and the scene has to be told while the old rectangle still holds.
    prepareGeometryChange();
    live_title_ = text;
    const QSize size(editor_->widget()->width(), std::max(28, int(card_height() - CARD_PADDING_V + 2)));
    if (size != editor_->widget()->size())
        editor_->fit(size);
    redraw_connectors();
    update();
}

QString StoryNode::_committed_text() const
{
    const auto held = card();
    return held ? _strip_html(held->text) : story_name(model_obj);
}

void StoryNode::finish_inline_edit(bool accept) { _end_inline_edit(accept, true); }

void StoryNode::commit_inline_edit_now() { _end_inline_edit(true, false); }

// Closes the editor first and renames last, so the host meets a node that is already out of
// editing. A second call finds no editor and does nothing. Blank or unchanged text renames
// nothing, and trailing white space is cut beforehand, so "Arrival " over "Arrival" counts as
// unchanged.
void StoryNode::_end_inline_edit(bool accept, bool inside_editor_event)
{
    if (!editor_)
        return;
    QString text = editor_->edited_text();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    editor_->hide();
    // Deleted later because the call may come from inside the editor's own event handler.
    editor_->deleteLater();
    editor_ = nullptr;
    prepareGeometryChange();
    live_title_.reset();
    const QString old_text = _committed_text();
    if (accept && !text.trimmed().isEmpty() && text != old_text) {
        if (is_card() && inside_editor_event) {
            // After the editor's own event has unwound: the rename rebuilds views around it.
            QPointer<StoryNode> self(this);
            QTimer::singleShot(0, this, [this, self, old_text, text] {
                if (self)
                    guarded(lcPlanning(), "Bubbles: deferred card rename failed",
                            [&] { tab_._rename_node(*this, old_text, text); });
            });
        } else {
            tab_._rename_node(*this, old_text, text);
        }
    }
    redraw_connectors();
    update();
}

// Lists the children and their descendants but does not look inside a child that is itself folded.
// If A holds B, and B is folded over C, folding or unfolding A touches B alone; C stays hidden,
// with its stash still relative to B.
QList<StoryNode*> StoryNode::_fold_affected() const
{
    QList<StoryNode*> affected;
    for (StoryNode* child : children) {
        affected.append(child);
        if (!child->_children_hidden)
            affected += child->_fold_affected();
    }
    return affected;
}

void StoryNode::_hide_children_visually(bool animate)
{
    const QPointF centre = pos();
    for (StoryNode* node : _fold_affected()) {
        // A stash that is still there is kept: folding again during an unfold would otherwise
        // record a half-way place as the node's home.
        if (!node->stash_)
            node->stash_ = Stash{node->pos() - centre, node->scale(), node->opacity()};
        MindmapEdge* edge = node->edge;
        if (animate) {
            animate_property(node, "pos", node->pos(), centre, FOLD_MS, QEasingCurve::InCubic);
            animate_property(node, "scale", node->scale(), FOLDED_SCALE, FOLD_MS, QEasingCurve::InCubic);
            // The node is hidden by the fade's callback rather than here, so that the shrinking
            // can be seen.
            animate_property(node, "opacity", node->opacity(), 0.0, FOLD_MS, QEasingCurve::Linear,
                             [node] { node->hide(); });
            if (edge)
                animate_property(edge, "opacity", 1.0, 0.0, FADE_MS, QEasingCurve::Linear, [edge] { edge->hide(); });
        } else {
            node->setPos(centre);
            node->setScale(FOLDED_SCALE);
            node->setOpacity(0);
            node->hide();
            if (edge) {
                edge->setOpacity(0);
                edge->hide();
            }
        }
    }
    // Set at once, not when the animation ends; _fold_affected on a parent and the badge both go
    // by it.
    _children_hidden = true;
    update();
}

void StoryNode::_show_children_visually(bool animate)
{
    // Offsets are applied to where this node stands now, so the children follow a node moved while
    // folded: an offset of (100, 50) with the node at (300, 200) unfolds to (400, 250).
    const QPointF centre = pos();
    for (StoryNode* node : _fold_affected()) {
        node->show();
        if (node->edge)
            node->edge->show();
        // With no stash there is no place to return to, so the node is only made fully visible
        // where it stands.
        if (!node->stash_) {
            node->setOpacity(1);
            node->setScale(1);
            if (node->edge)
                node->edge->setOpacity(1);
            continue;
        }
        const Stash stash = *node->stash_;
        if (animate) {
            animate_property(node, "pos", centre, centre + stash.offset, UNFOLD_MS, QEasingCurve::OutCubic);
            animate_property(node, "scale", FOLDED_SCALE, stash.scale, UNFOLD_MS, QEasingCurve::OutBack);
            // The stash lasts until the fade is over, so a fold begun before then still finds the
            // true offset.
            animate_property(node, "opacity", 0.0, stash.opacity, FADE_MS, QEasingCurve::Linear,
                             [node] { node->stash_.reset(); });
            if (node->edge)
                animate_property(node->edge, "opacity", 0.0, 1.0, FADE_MS, QEasingCurve::Linear);
        } else {
            node->setPos(centre + stash.offset);
            node->setScale(stash.scale);
            node->setOpacity(stash.opacity);
            if (node->edge)
                node->edge->setOpacity(1);
            node->stash_.reset();
        }
    }
    _children_hidden = false;
    update();
}

void StoryNode::redraw_connectors()
{
    if (edge)
        edge->update_path();
    for (StoryNode* child : std::as_const(children))
        if (child->edge)
            child->edge->update_path();
}

QVariant StoryNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Comes after the move, for drags and fold animations alike, so the connectors are drawn from
    // the new position.
    if (change == ItemPositionHasChanged) {
        redraw_connectors();
        tab_._node_moved(*this);
        tab_._gestures().position_changed(*this);
    }
    else if (change == ItemSelectedHasChanged && value.toBool())
        tab_._schedule_selection_update(this);
    return QGraphicsObject::itemChange(change, value);
}

void StoryNode::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    hovered_ = true;
    update();
    QGraphicsObject::hoverEnterEvent(event);
}

void StoryNode::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    hovered_ = false;
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}

void StoryNode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A press the gestures take never reaches Qt, which therefore neither selects nor starts a
    // drag. Accepting it keeps this node the mouse grabber, so the moves and the release still
    // arrive here.
    if (tab_._gestures().press(*this, *event)) {
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void StoryNode::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!tab_._gestures().drag(*this, *event))
        QGraphicsObject::mouseMoveEvent(event);
}

void StoryNode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Qt finishes its own drag and selection first, so the gestures see the settled state.
    QGraphicsObject::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        tab_._gestures().release(*this);
}

void StoryNode::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && !tab_._gestures().moved_during_press(*this))
        start_inline_edit();
}

void StoryNode::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // Accepted even when the gestures swallow the menu, or the event would pass on to items
    // beneath.
    event->accept();
    if (!tab_._gestures().swallow_context_menu())
        tab_._show_node_menu(*this, event->screenPos());
}

#include "moc_story_node.cpp"
