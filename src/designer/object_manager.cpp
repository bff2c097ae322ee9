/*
 * Builds the thin bar of actions above the canvas and slices, glues, restacks, aligns or extends
 * mind maps with the objects selected in the scene. The handlers read the selection afresh through
 * one filter, which drops anchor markers and items already covered by a selected ancestor. Slice
 * and glue are pushed as undo commands, stacking writes z values straight into the items, and
 * aligning hands the canvas a tool that calls back when it ends. Switching the mode changes only
 * which actions show. The window needs its scene and canvas before the bar is built.
 */
#include "designer/object_manager.h"

#include "designer/base_item.h"
#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/connection_line.h"
#include "designer/content_manager.h"
#include "designer/designer_commands.h"
#include "designer/designer_item_types.h"
#include "designer/designer_log.h"
#include "designer/draw_main_window.h"
#include "designer/left_tool_bar.h"
#include "designer/mind_map_items.h"
#include "designer/polygon_item.h"
#include "designer/tools_basic.h"
#include "model/asset_folders.h"
#include "platform/prompts.h"
#include "platform/svg_tint.h"
#include "widgets/tool_bar_overflow.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>

namespace {

// The heights add up to BAR_HEIGHT: 24 of content, 4 of padding and 2 of border make a button of
// 30, its margins add 2 and the bar's padding 4, which gives 36. Changing one of them means
// changing the others. The #add_child selector depends on the object name set in
// _add_child_button.
const QString BAR_STYLE = QStringLiteral(
    "QToolBar { background: #0c634f; border: none; padding: 2px; }"
    // Buttons of 38 x 30 with border and padding: style-sheet minimums count the contents only.
    "QToolButton { background: transparent; border: 1px solid transparent; min-width: 32px; min-height: 24px;"
    " margin: 1px; border-radius: 4px; padding: 2px; }"
    "QToolButton:hover { background: #82827a; border: 1px solid #babaad; }"
    "QToolButton:pressed { background: #a0a09a; border: 1px solid #707070; }"
    "QToolButton:checked { background: #484848; border: 1px solid #0c634f; }"
    "QToolButton:checked:hover { background: #4d6a54; }"
    // The add-child button takes no room; the ">>" button fits the narrow strip the bar keeps for it.
    "QToolButton#add_child, QToolButton#qt_toolbar_ext_button { min-width: 0px; min-height: 0px; margin: 0px;"
    " padding: 0px; }"
    "QToolButton#add_child { border: none; }"
    "QToolBar::separator { width: 2px; height: 16px; background: #e4e5de; margin: 4px; border-radius: 1px; }");

const QString ADD_CHILD_ON = QStringLiteral("Add a child node to the selected MindMap node");
const QString ADD_CHILD_OFF = QStringLiteral("Select a single MindMap node to add a child");
const QString ALIGN_HINT = QStringLiteral(
    "Select one or more objects first, then click this button, then click a reference object, frame, page, or "
    "content area.");

// The lowest stacking values Forward leaves and the highest Backward leaves, by mode.
constexpr double DESIGN_FORWARD_FLOOR = 0.0;
// A layout item at -20 moved forward jumps to -10 instead of -19, while one at -5 takes the
// ordinary step to -4.
constexpr double LAYOUT_FORWARD_FLOOR = -10.0;
// A layout item at 3 moved backward drops to -1 at once, not to 2. Designer items have no such
// ceiling.
constexpr double LAYOUT_BACKWARD_CEILING = -1.0;

// Looks up the whole parent chain, not just at the direct parent, so an item deep inside nested
// groups is still recognised as covered by a selected outer group.
bool has_selected_ancestor(const QGraphicsItem& item)
{
    for (const QGraphicsItem* up = item.parentItem(); up; up = up->parentItem())
        if (up->isSelected())
            return true;
    return false;
}

// The highest (or lowest) stacking value among the other top-level items of that mode.
std::optional<double> extreme_z_of_mode(const QGraphicsScene& scene, const QGraphicsItem& except, const QString& mode,
                                        bool highest)
{
    // Stays empty when the mode has no other top-level item, which lets the caller tell that case
    // from a real z value of 0.
    std::optional<double> found;
    for (const QGraphicsItem* item : scene.items()) {
        const auto* design = dynamic_cast<const BaseItem*>(item);
        if (item == &except || item->parentItem() || !design || design->mode != mode)
            continue;
        const double z = item->zValue();
        found = !found ? z : (highest ? std::max(*found, z) : std::min(*found, z));
    }
    return found;
}

}  // namespace

// The scene is bound as a reference for the life of the bar, so the window must keep the same
// scene object for as long as the bar exists.
ObjectManager::ObjectManager(DrawMainWindow& window, QWidget* parent)
    : QToolBar(parent), window_(window), scene_(*window.scene)
{
    setFixedHeight(BAR_HEIGHT);
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFloatable(false);
    setMovable(false);
    setAllowedAreas(Qt::TopToolBarArea);
    setStyleSheet(BAR_STYLE);
    _add_actions();
    _add_child_button();
    // On a narrow canvas the ">>" button lists the rest, drawn like the bar's icons: the style's
    // own arrow is lost on the green.
    const QSize more_size(10, 16);
    set_overflow_button_icon(
        *this, QIcon(tinted_svg_pixmap(resolve_asset(QStringLiteral("writer/more.svg")), more_size, ICON_COLOUR)),
        more_size);
}

// Fills the bar from left to right in the order of the calls. Clipboard and boolean actions are
// remembered together with the separators that follow them, so that hiding them leaves no stray
// separators. The shortcut context is set in one loop near the end, so an action added after that
// loop would keep Qt's window-wide default.
void ObjectManager::_add_actions()
{
    // The slot is a member pointer without arguments. paste_selected has default arguments, which
    // such a pointer cannot carry, so Paste goes through _paste_at_view_centre.
    struct Entry {
        QString text;
        QString icon_file;
        void (ObjectManager::*slot)();
        QKeySequence keys;
    };
    const QList<Entry> clipboard{
        {QStringLiteral("Copy"), QStringLiteral("copy.svg"), &ObjectManager::copy_selected, QKeySequence::Copy},
        {QStringLiteral("Cut"), QStringLiteral("cut2.svg"), &ObjectManager::clipboard_cut_selected, QKeySequence::Cut},
        {QStringLiteral("Paste"), QStringLiteral("paste.svg"), &ObjectManager::_paste_at_view_centre,
         QKeySequence::Paste},
        {QStringLiteral("Paste in Place"), QStringLiteral("inplace.svg"), &ObjectManager::paste_in_place,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {QStringLiteral("Duplicate"), QStringLiteral("duplicate.svg"), &ObjectManager::duplicate_selected,
         QKeySequence(Qt::SHIFT | Qt::Key_D)}};
    const QList<Entry> boolean{{QStringLiteral("Slice"), QStringLiteral("cut.svg"), &ObjectManager::cut_selected, {}},
                               {QStringLiteral("Glue"), QStringLiteral("glue.svg"), &ObjectManager::glue_selected,
                                QKeySequence(Qt::CTRL | Qt::Key_U)}};
    const QList<Entry> stacking{
        {QStringLiteral("To Front"), QStringLiteral("front.svg"), &ObjectManager::move_to_front, {}},
        {QStringLiteral("To Back"), QStringLiteral("back.svg"), &ObjectManager::move_to_back, {}},
        {QStringLiteral("Forward"), QStringLiteral("forward.svg"), &ObjectManager::move_forward, {}},
        {QStringLiteral("Backward"), QStringLiteral("backward.svg"), &ObjectManager::move_backward, {}}};
    const auto add = [this](const Entry& entry) {
        QAction* added = _add_action(entry.text, entry.icon_file);
        // An entry without keys gives an empty sequence, which leaves the action without a
        // shortcut.
        added->setShortcut(entry.keys);
        connect(added, &QAction::triggered, this, entry.slot);
        return added;
    };
    for (const QList<Entry>* group : {&clipboard, &boolean}) {
        for (const Entry& entry : *group)
            hidden_in_layout_.append(add(entry));
        hidden_in_layout_.append(addSeparator());
    }
    for (const Entry& entry : stacking)
        add(entry);
    // This separator is not remembered in hidden_in_layout_, because the stacking and alignment
    // actions on both sides of it remain in layout mode.
    addSeparator();
    _add_alignment_action(QStringLiteral("Align Left"), QStringLiteral("left"));
    _add_alignment_action(QStringLiteral("Align Right"), QStringLiteral("right"));
    _add_alignment_action(QStringLiteral("Align Top"), QStringLiteral("top"));
    _add_alignment_action(QStringLiteral("Align Bottom"), QStringLiteral("bottom"));
    _add_alignment_action(QStringLiteral("Center Horizontal"), QStringLiteral("center_h"));
    _add_alignment_action(QStringLiteral("Center Vertical"), QStringLiteral("center_v"));

    // The keys stay with the bar: window-wide keys would take Ctrl+C or Shift+D from the text
    // being typed. The canvas handles the clipboard keys itself and takes the other two here.
    for (QAction* bar_action : actions())
        bar_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The lookup goes by the text given in the entries above. Renaming an entry there must be
    // matched here, or action() returns null.
    window_.canvas->addAction(action(QStringLiteral("Duplicate")));
    window_.canvas->addAction(action(QStringLiteral("Glue")));
}

QAction* ObjectManager::_add_action(const QString& text, const QString& icon_file)
{
    QAction* added = addAction(load_icon_white(icon_file, ICON_SIZE, ICON_COLOUR), text);
    added->setToolTip(text);
    return added;
}

// The kind serves three purposes: it is the key in alignment_actions_, part of the icon's file
// name and the argument for the tool. A new kind therefore needs a matching align_ icon. The
// action is checkable so that its button can stay down while the tool waits for a reference.
void ObjectManager::_add_alignment_action(const QString& text, const QString& kind)
{
    QAction* added = _add_action(text, QStringLiteral("align_%1.svg").arg(kind));
    added->setCheckable(true);
    alignment_actions_.insert(kind, added);
    connect(added, &QAction::triggered, this, [this, kind] { start_alignment(kind); });
}

// The button is a child of the bar with a size of 0 x 0, so it takes no space but still carries
// the enabled state, the tip and the clicked signal. It starts disabled and is opened by
// update_add_child_action.
void ObjectManager::_add_child_button()
{
    add_child_button_ = new QToolButton(this);
    add_child_button_->setObjectName(QStringLiteral("add_child"));
    add_child_button_->setText(QStringLiteral("+"));
    add_child_button_->setFixedSize(0, 0);
    add_child_button_->setEnabled(false);
    add_child_button_->setToolTip(ADD_CHILD_OFF);
    connect(add_child_button_, &QToolButton::clicked, this, &ObjectManager::add_mindmap_child);
    // Kept out of the bar's layout: a widget there could not move into the ">>" menu, so the bar
    // would never shrink below its full width.
}

// Compares the full text, case included, and returns the first match in bar order. Separators are
// actions too and have an empty text, so callers should ask with a real name.
QAction* ObjectManager::action(const QString& text) const
{
    const QList<QAction*> all = actions();
    const auto found =
        std::find_if(all.cbegin(), all.cend(), [&text](const QAction* candidate) { return candidate->text() == text; });
    return found == all.cend() ? nullptr : *found;
}

// The mode is not stored, so this must be called at each change of mode. Qt also disables an
// invisible action, so the Duplicate and Glue keys stop answering on the canvas while the layout
// is shown.
void ObjectManager::update_for_mode(const QString& mode)
{
    const bool layout = mode == LAYOUT_MODE;
    for (QAction* clipboard_action : std::as_const(hidden_in_layout_))
        clipboard_action->setVisible(!layout);
}

// --- selections --------------------------------------------------------------------------------

QList<QGraphicsItem*> ObjectManager::_action_selection() const
{
    // In stacking order, bottom first, so that the pieces of a slice and the order of copies do
    // not depend on how the scene happens to hash its selection.
    QList<QGraphicsItem*> selection;
    // A child of a selected group is left to the group. Otherwise copying both would give the
    // child twice, once inside the cloned group and once on its own.
    for (QGraphicsItem* item : scene_.items(Qt::AscendingOrder))
        if (item->isSelected() && item->type() != ANCHOR_ITEM_TYPE && !has_selected_ancestor(*item))
            selection.append(item);
    return selection;
}

// Searches depth first and stops at the first lock found. A group that is not locked itself still
// counts as locked if a single item nested in it is. Plain Qt items have no lock of their own, but
// their children are still searched.
bool ObjectManager::_is_item_locked(const QGraphicsItem& item)
{
    if (const auto* design = dynamic_cast<const BaseItem*>(&item); design && design->locked)
        return true;
    const QList<QGraphicsItem*> children = item.childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QGraphicsItem* child) { return _is_item_locked(*child); });
}

// --- slice and glue ------------------------------------------------------------------------------

QList<PolygonItem*> ObjectManager::_boolean_candidates() const
{
    QList<PolygonItem*> polygons;
    // The type test is what makes the static cast below valid. The stacking order of the selection
    // carries over into the list.
    for (QGraphicsItem* item : _action_selection())
        if (item->type() == POLYGON_ITEM_TYPE && !_selection_contains_locked(*item))
            polygons.append(static_cast<PolygonItem*>(item));
    return polygons;
}

bool ObjectManager::_enough_polygons(const QList<PolygonItem*>& polygons, const QString& title) const
{
    // Counts what is left after locked polygons were dropped, so selecting three polygons of which
    // two are locked ends in this warning.
    if (polygons.size() >= 2)
        return true;
    prompts().warning(window(), title, QStringLiteral("Select 2 or more PolygonItems."));
    return false;
}

// Slices the selected polygons where they overlap; the clipboard's cut is clipboard_cut_selected.
// The overlap is tested before the command is built, so a selection without overlaps leaves no
// empty step on the undo stack.
void ObjectManager::cut_selected()
{
    const QList<PolygonItem*> polygons = _boolean_candidates();
    const QString title = QStringLiteral("Cut Error");
    if (!_enough_polygons(polygons, title))
        return;
    // The paths are shifted by their polygons' positions before they are compared. Unshifted, two
    // equal shapes lying far apart would seem to cover each other.
    QList<QPainterPath> outlines;
    for (const PolygonItem* polygon : polygons)
        outlines.append(polygon->path().translated(polygon->pos()));
    bool overlap = false;
    // Tests each pair once, with j starting after i, and stops at the first hit: four polygons
    // need at most six tests. One overlapping pair is enough, and polygons that overlap nothing
    // still go to the command with the rest.
    for (qsizetype i = 0; i < outlines.size() && !overlap; ++i)
        for (qsizetype j = i + 1; j < outlines.size() && !overlap; ++j)
            overlap = !outlines[i].intersected(outlines[j]).isEmpty();
    if (!overlap) {
        prompts().warning(window(), title, QStringLiteral("No overlaps found among selected items."));
        return;
    }
    // Pushing runs the command's redo and gives the command to the stack, so the push itself does
    // the slicing. Without a stack nothing happens.
    if (QUndoStack* stack = window_.undo_stack())
        stack->push(
            new BooleanOpCommand(polygons, BooleanOpCommand::Operation::Slice, scene_, window_.content_manager));
}

// Unlike slicing, gluing asks for no overlap: two polygons that are apart are still handed to the
// command.
void ObjectManager::glue_selected()
{
    const QList<PolygonItem*> polygons = _boolean_candidates();
    if (!_enough_polygons(polygons, QStringLiteral("Glue Error")))
        return;
    if (QUndoStack* stack = window_.undo_stack())
        stack->push(new BooleanOpCommand(polygons, BooleanOpCommand::Operation::Glue, scene_, window_.content_manager));
}

// --- stacking ------------------------------------------------------------------------------------

void ObjectManager::move_to_front() { _restack(Restack::Front); }
void ObjectManager::move_to_back() { _restack(Restack::Back); }
void ObjectManager::move_forward() { _restack(Restack::Forward); }
void ObjectManager::move_backward() { _restack(Restack::Backward); }

void ObjectManager::_restack(Restack order)
{
    // Items are handled bottom first and see the values already given to earlier ones. With the
    // highest other item at 5 and two selected at 1 and 2, To Front gives them 6 and 7, so they
    // keep their order.
    for (QGraphicsItem* item : _action_selection()) {
        const auto* design = dynamic_cast<const BaseItem*>(item);
        if (!design)
            continue;
        const bool designer = design->mode == DESIGNER_MODE;
        const double z = item->zValue();
        // Used only by To Front and To Back, when the item is alone in its mode and there is no
        // value to go above or below.
        const double fallback = designer ? 0.0 : -1.0;
        switch (order) {
        case Restack::Front:
        case Restack::Back: {
            const bool front = order == Restack::Front;
            // The item itself is left out of the search, so repeating To Front does not climb
            // without end: with the others at most at 3, it lands on 4 however often it is asked.
            const std::optional<double> extreme = extreme_z_of_mode(scene_, *item, design->mode, front);
            item->setZValue(extreme ? *extreme + (front ? 1.0 : -1.0) : fallback);
            break;
        }
        case Restack::Forward:
            // A designer item at -3 moved forward goes straight to 0, because the floor wins over
            // -2.
            item->setZValue(std::max(z + 1.0, designer ? DESIGN_FORWARD_FLOOR : LAYOUT_FORWARD_FLOOR));
            break;
        case Restack::Backward:
            item->setZValue(designer ? z - 1.0 : std::min(z - 1.0, LAYOUT_BACKWARD_CEILING));
            break;
        }
    }
}

// --- alignment -----------------------------------------------------------------------------------

void ObjectManager::start_alignment(const QString& kind)
{
    // The kind must be one of those registered by _add_alignment_action. For any other the lookup
    // gives null, and the pointer is used in both branches below.
    QAction* trigger = alignment_actions_.value(kind);
    const QList<QGraphicsItem*> sources = _action_selection();
    if (sources.isEmpty()) {
        // The click has already checked the button, so it must be released when no tool is
        // started.
        trigger->setChecked(false);
        prompts().information(window(), QStringLiteral("Align"), ALIGN_HINT);
        return;
    }
    trigger->setChecked(true);
    // The tool may outlive the bar. The action belongs to the bar and goes with it, so this one
    // guard covers the trigger as well as the access to the scene.
    const QPointer<ObjectManager> alive(this);
    auto on_done = [alive, trigger, sources] {
        if (!alive)
            return;
        trigger->setChecked(false);
        QList<QGraphicsItem*> still_here = sources;
        // Sources that left the scene while the tool was active are not selected again. The test
        // calls scene() on them, so they must still exist as objects.
        still_here.removeIf([&alive](const QGraphicsItem* item) { return item->scene() != &alive->scene_; });
        alive->_select_only(still_here);
    };
    // The sources are fixed at this moment; later changes of the selection do not alter what gets
    // aligned.
    window_.canvas->set_tool(
        std::make_unique<AlignmentTool>(kind, sources, std::move(on_done), QStringLiteral("align_%1.svg").arg(kind)));
}

// --- connectors and mind maps --------------------------------------------------------------------

void ObjectManager::update_connections_for_items(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* item : items) {
        if (auto* design = dynamic_cast<BaseItem*>(item))
            design->update_connectors();
        update_connections_for_items(item->childItems());
        // Mind-map children hang on the node's own list and need not be its Qt children, so the
        // childItems pass above can miss them. These links must form a tree, since a cycle would
        // recurse without end. A node reached by more than one way is re-routed more than once.
        if (auto* node = dynamic_cast<MindMapNode*>(item)) {
            QList<QGraphicsItem*> children;
            for (MindMapNode* child : std::as_const(node->children))
                children.append(child);
            update_connections_for_items(children);
        }
    }
}

void ObjectManager::update_add_child_action(const QList<QGraphicsItem*>& selection)
{
    // The size is tested first because first() needs a non-empty list.
    const bool one_node = selection.size() == 1 && selection.first()->type() == MIND_MAP_NODE_TYPE;
    add_child_button_->setEnabled(one_node);
    add_child_button_->setToolTip(one_node ? ADD_CHILD_ON : ADD_CHILD_OFF);
}

// Checks the selection again instead of relying on the button's state, since the method is public
// and can be called without it.
void ObjectManager::add_mindmap_child()
{
    const QList<QGraphicsItem*> selection = _action_selection();
    if (selection.size() != 1 || selection.first()->type() != MIND_MAP_NODE_TYPE)
        return;
    auto* node = static_cast<MindMapNode*>(selection.first());
    // The child goes to its parent's layer if the parent is tagged, otherwise to the layer chosen
    // in the colour panel. If neither gives one, the value stays empty and is passed on like that.
    std::optional<QString> layer;
    if (const std::optional<ContentTag> tag = content_tag(*node))
        layer = tag->layer_id;
    else if (const QString chosen = window_.color_panel ? window_.color_panel->selected_layer_id() : QString();
             !chosen.isEmpty())
        layer = chosen;
    MindMapNode* child = node->add_child();
    try {
        window_.content_manager->add_managed_item(child, layer);
        if (child->connection) {
            window_.content_manager->add_managed_item(child->connection, layer);
            child->connection->update_z_from_endpoints();
        }
    } catch (const ContentRegistrationError& e) {
        // A failed registration is logged and goes no further, so it does not reach the event loop
        // as an exception.
        qCWarning(lcDesigner).noquote() << "The new mind-map child found no layer:" << e.what();
    }
}
