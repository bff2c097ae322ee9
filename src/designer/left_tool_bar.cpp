/*
 * Builds the designer's vertical tool palette from one table of buttons and keeps its checked
 * states, icons and colours in step with tool, selection, mode and theme. A click on a tool button
 * emits a request for its tool class and lights that button; shapes are chosen from a popup menu.
 * Snap only emits a signal, while Link and Lock write straight into the selected design items and
 * then work out their own state again. Two maps keyed by label serve the rest: actions_ for
 * checking and icons, bar_slots_ for showing and hiding.
 */
#include "designer/left_tool_bar.h"

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/designer_look.h"
#include "model/asset_folders.h"
#include "platform/prompts.h"
#include "platform/svg_tint.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// Marks the actions that are palette buttons. The separator lacks it, which is how visible_labels
// tells them apart.
const char* const LABEL_PROPERTY = "palette_label";

const QString SNAP = QStringLiteral("Snap");
const QString LINK = QStringLiteral("Link");
const QString LOCK = QStringLiteral("Lock");
const QString SHAPES = QStringLiteral("Shapes");

// One row of the palette: the tool it asks for and the modes it shows in. Snap, Link and Lock have
// no tool class either, because _add_toggles makes them after the separator.
struct PaletteButton {
    QString label;
    QString tool_class;  // empty for the Shapes menu
    bool in_designer;
    bool in_layout;
};

// Top to bottom. Page and Frame are made on the first switch to layout mode.
const QList<PaletteButton> BUTTONS{
    {"Select", "SelectTool", true, true},
    {"Draw", "DrawTool", true, false},
    {"Shapes", "", true, false},
    {"Polygon", "PolygonTool", true, false},
    {"Node Editor", "NodeEditorTool", true, false},
    {"Text", "TextTool", true, false},
    {"List", "ListTool", true, false},
    {"Dynamic Text", "DynamicTextTool", true, false},
    {"Image", "ImageTool", true, false},
    {"Eyedropper", "EyedropperTool", true, false},
    {"Frame", "FrameTool", false, true},
    {"Zoom", "ZoomTool", true, true},
    {"Page", "PageTool", false, true},
    {"Spread", "SpreadTool", false, true},
    {"Snap", "", true, true},
    {"Link", "", true, false},
    {"Lock", "", true, true},
};

// Keyed by the button's label, so a changed label needs its entry here changed too.
const QHash<QString, QString> TOOL_TO_ICON{
    {"Select", "select.svg"},    {"Draw", "draw.svg"},      {"Shapes", "shapes.svg"}, {"Polygon", "poly.svg"},
    {"Node Editor", "node.svg"}, {"Text", "text.svg"},      {"List", "list.svg"},     {"Dynamic Text", "dynamic.svg"},
    {"Image", "image.svg"},      {"Eyedropper", "eye.svg"}, {"Zoom", "zoom.svg"},     {"Spread", "spread.svg"},
    {"Page", "page.svg"},        {"Frame", "frame.svg"},    {"Snap", "snap.svg"},     {"Link", "link.svg"},
    {"Lock", "lock.svg"},
};

// The tools that draw into a layer: a layer must be chosen before they start.
const QStringList LAYER_TOOLS{"Draw", "Select", "Polygon", "Text", "List", "Dynamic Text", "Image"};

// The palette's colours under a light and under a dark theme.
struct PaletteLook {
    // Both looks below fill these fields by position, so a new or moved field has to be followed
    // in each of them.
    const char* bar;
    const char* hover;
    const char* hover_border;
    const char* pressed;
    const char* pressed_border;
    const char* checked;
    const char* checked_border;
    const char* checked_hover;
    const char* separator;
    // A QColor and not text, because it tints the icon pixmaps and does not go into the style
    // sheet.
    QColor icon;
};

const PaletteLook LIGHT_LOOK{"#ded9d1", "#e7dfcc", "#babaad", "#efeadd", "#cfcfbe",
                             "#d1e0ce", "#0c634f", "#e4e6d0", "#0c634f", PALETTE_ICON_COLOUR};
// The same greens, lightened to read at 3:1 on the dark theme's panels.
const PaletteLook DARK_LOOK{"#2e3237", "#3a4047", "#5b636c", "#25282c", "#4a5058",
                            "#2f4a43", "#6fb59f", "#37574f", "#6fb59f", QColor(0x9e, 0xcd, 0xbe)};

QString palette_style(const PaletteLook& look)
{
    // The nine colours fill %1 to %9 in argument order. Where rules match equally the later one
    // wins, so the checked rule stands after hover and pressed, and a checked button under the
    // mouse gets a rule of its own. The last rule hides the arrow that Qt draws on a button with a
    // menu.
    return QStringLiteral(
               "QToolBar { background: %1; spacing: 4px; padding: 4px; border: none; }"
               "QToolBar QToolButton { min-width: 40px; max-width: 40px; min-height: 30px; max-height: 30px;"
               " margin: 2px; border-radius: 6px; background: transparent; border: 1px solid transparent; }"
               "QToolBar QToolButton:hover { background: %2; border: 1px solid %3; }"
               "QToolBar QToolButton:pressed { background: %4; border: 1px solid %5; }"
               "QToolBar QToolButton:checked { background: %6; border: 1px solid %7; }"
               "QToolBar QToolButton:checked:hover { background: %8; }"
               "QToolBar::separator { background: %9; width: 32px; height: 2px; margin: 8px; border-radius: 1px; }"
               "QToolBar QToolButton::menu-indicator { image: none; width: 0px; }")
        .arg(QLatin1String(look.bar), QLatin1String(look.hover), QLatin1String(look.hover_border),
             QLatin1String(look.pressed), QLatin1String(look.pressed_border), QLatin1String(look.checked),
             QLatin1String(look.checked_border), QLatin1String(look.checked_hover), QLatin1String(look.separator));
}

const QString MENU_STYLE = QStringLiteral("QMenu { background: #4a635d; color: white; border: 1px solid #444; }"
                                          "QMenu::item { padding: 6px 20px; }"
                                          "QMenu::item:selected { background: #5f7f78; }");

// A shape type as its menu entry shows it: "rect" -> "Rect".
QString capitalised(const QString& type) { return type.left(1).toUpper() + type.mid(1); }

}  // namespace

// Draws the SVG in the given colour into a square pixmap. A path that is no file, or a file that
// is no valid SVG, gives a null icon.
QIcon load_icon_white(const QString& filename, int size, const QColor& colour)
{
    const QString path = resolve_asset(QStringLiteral("icons/") + filename);
    if (!QFileInfo(path).isFile() || !QSvgRenderer(path).isValid())
        return {};
    return QIcon(tinted_svg_pixmap(path, QSize(size, size), colour));
}

// The design items that Link and Lock act on. A selected group stands for its direct children, one
// level deep, and an item reached twice counts once: with a group of a and b selected along with a
// itself, the result holds a and b once each.
QList<BaseItem*> palette_targets(const QGraphicsScene& scene)
{
    QList<BaseItem*> targets;
    const auto add = [&](QGraphicsItem* item) {
        if (auto* design = dynamic_cast<BaseItem*>(item); design && !targets.contains(design))
            targets.append(design);
    };
    for (QGraphicsItem* item : scene.selectedItems()) {
        if (item->type() == CUSTOM_GROUP_TYPE) {
            for (QGraphicsItem* child : item->childItems())
                add(child);
        } else {
            add(item);
        }
    }
    return targets;
}

LeftToolBar::LeftToolBar(QWidget* parent) : QToolBar(parent)
{
    setOrientation(Qt::Vertical);
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    setFixedWidth(BAR_WIDTH);
    setFloatable(false);
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setStyleSheet(palette_style(LIGHT_LOOK));
    for (const PaletteButton& button : BUTTONS) {
        // Page and Frame are passed over here and made by update_for_mode. The toggles fall
        // through both branches, having no tool class.
        if (button.label == SHAPES)
            _add_shapes_button();
        else if (!button.tool_class.isEmpty() && button.label != QLatin1String("Page")
                 && button.label != QLatin1String("Frame"))
            _add_tool_button(button.label, button.tool_class);
    }
    // The bar starts with the designer's buttons, and Spread belongs to layout mode.
    _show(QStringLiteral("Spread"), false);
    addSeparator();
    _add_toggles();
    // Link starts hidden although the table gives it to the designer; the first update_for_mode
    // with a mode other than layout shows it.
    _show(LINK, false);
    // Only lights the button; no tool is requested from here.
    update_current_tool(QStringLiteral("Select"));
}

void LeftToolBar::set_scene(QGraphicsScene* scene) { scene_ = scene; }

QIcon LeftToolBar::_icon(const QString& label) const
{
    return load_icon_white(TOOL_TO_ICON.value(label), ICON_SIZE, (dark_ ? DARK_LOOK : LIGHT_LOOK).icon);
}

void LeftToolBar::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::ParentChange)
        _follow_theme_later();
}

void LeftToolBar::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    _follow_theme_later();
}

// The theme shows in the background of the column the palette stands in, once every widget of
// a restyled window has taken its new colours: on the next turn.
void LeftToolBar::_follow_theme_later()
{
    // One restyle can bring several change events; the flag folds them into a single check. It is
    // cleared when the check runs, so a later change queues a new one.
    if (std::exchange(theme_check_pending_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        theme_check_pending_ = false;
        const bool dark = on_dark_background(parentWidget() ? *parentWidget() : *this);
        // Setting the style sheet below brings a style change event and with it another check,
        // which ends here because dark_ already matches.
        if (dark == dark_)
            return;
        dark_ = dark;
        setStyleSheet(palette_style(dark ? DARK_LOOK : LIGHT_LOOK));
        // The icons are pixmaps tinted in advance, so a new look means drawing each of them again.
        for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
            it.value()->setIcon(_icon(it.key()));
    });
}
// These callbacks are optional. Without the outliner selection a click on Link only restores the
// button's state; without one of the other two its step is skipped.
void LeftToolBar::set_outliner_selection(OutlinerSelection selection) { outliner_selection_ = std::move(selection); }
void LeftToolBar::set_layer_check(std::function<void()> check) { layer_check_ = std::move(check); }
void LeftToolBar::set_visibility_pass(std::function<void()> pass) { visibility_pass_ = std::move(pass); }

QAction* LeftToolBar::tool_action(const QString& label) const { return actions_.value(label); }

void LeftToolBar::_add_tool_button(const QString& label, const QString& tool_class, QAction* before)
{
    auto* action = new QAction(_icon(label), label, this);
    action->setToolTip(label);
    action->setCheckable(true);
    action->setProperty(LABEL_PROPERTY, label);
    // Connected to triggered, which a click emits and setChecked does not, so lighting a button
    // from code requests no tool.
    connect(action, &QAction::triggered, this, [this, label, tool_class] { on_tool_selected(label, tool_class); });
    if (before)
        insertAction(before, action);
    else
        addAction(action);
    actions_.insert(label, action);
    bar_slots_.insert(label, action);
}

void LeftToolBar::_add_shapes_button()
{
    shapes_menu_ = new QMenu(this);
    shapes_menu_->setStyleSheet(MENU_STYLE);
    QMenu* basic = _shapes_submenu(QStringLiteral("Basic"));
    // The lower-case name is what shape_tool_requested carries; the capitalised one is just the
    // menu text.
    for (const char* type : {"rect", "square", "ellipse", "circle"})
        _add_shape_entry(basic, capitalised(type), type);
    QMenu* polygons = _shapes_submenu(QStringLiteral("Polygons"));
    for (const char* type : {"pentagon", "hexagon", "heptagon", "octagon", "nonagon", "decagon"})
        _add_shape_entry(polygons, capitalised(type), type);
    connect(polygons->addAction(QStringLiteral("Custom Polygon\u2026")), &QAction::triggered, this, [this] {
        _ask_for_count(QStringLiteral("custom_ngon"), QStringLiteral("Custom Polygon"),
                       QStringLiteral("Number of sides (3\u201340):"), 6);
    });
    QMenu* special = _shapes_submenu(QStringLiteral("Special"));
    _add_shape_entry(special, QStringLiteral("Heart"), QStringLiteral("heart"));
    _add_shape_entry(special, QStringLiteral("Arrow"), QStringLiteral("arrow"));
    _add_shape_entry(special, QStringLiteral("Cross"), QStringLiteral("cross"));
    _add_shape_entry(special, QStringLiteral("Lightning Bolt"), QStringLiteral("lightning"));
    connect(special->addAction(QStringLiteral("Custom Star\u2026")), &QAction::triggered, this, [this] {
        _ask_for_count(QStringLiteral("custom_star"), QStringLiteral("Custom Star"),
                       QStringLiteral("Number of points (3\u201340):"), 5);
    });

    auto* action = new QAction(_icon(SHAPES), SHAPES, this);
    action->setToolTip(SHAPES);
    action->setCheckable(true);
    shapes_button_ = new QToolButton(this);
    shapes_button_->setDefaultAction(action);
    shapes_button_->setMenu(shapes_menu_);
    // With a delayed popup a plain click triggers the action, which opens the menu at the cursor,
    // and holding the button down opens it through Qt. The visibility test below keeps the menu
    // from being opened twice.
    shapes_button_->setPopupMode(QToolButton::DelayedPopup);
    connect(action, &QAction::triggered, this, [this] {
        if (!shapes_menu_->isVisible())
            shapes_menu_->popup(QCursor::pos());
    });
    // A click checks the action, so the button stays lit while the menu is open and goes out when
    // it closes.
    connect(shapes_menu_, &QMenu::aboutToHide, this, [this] { _set_checked_silently(actions_.value(SHAPES), false); });
    // The bar holds the button through a separate action that addWidget returns. That one controls
    // visibility and goes into bar_slots_, while the button's own action carries icon and check
    // mark and goes into actions_.
    QAction* slot = addWidget(shapes_button_);
    slot->setProperty(LABEL_PROPERTY, SHAPES);
    actions_.insert(SHAPES, action);
    bar_slots_.insert(SHAPES, slot);
}

QMenu* LeftToolBar::_shapes_submenu(const QString& title)
{
    QMenu* menu = shapes_menu_->addMenu(title);
    menu->setStyleSheet(MENU_STYLE);
    return menu;
}

void LeftToolBar::_add_shape_entry(QMenu* menu, const QString& label, const QString& shape_type)
{
    // A count of 0 means that the shape has no number to choose; _ask_for_count sends 3 to 40.
    connect(menu->addAction(label), &QAction::triggered, this,
            [this, shape_type] { emit shape_tool_requested(shape_type, 0); });
}

void LeftToolBar::_ask_for_count(const QString& shape_type, const QString& title, const QString& prompt, int initial)
{
    // Without a number from the prompt nothing is emitted. The limits 3 and 40 also stand in the
    // callers' prompt texts and have to change together with them.
    if (const std::optional<int> count = prompts().int_input(this, title, prompt, initial, 3, 40, 1))
        emit shape_tool_requested(shape_type, *count);
}

void LeftToolBar::_add_toggles()
{
    QAction* snap = _add_toggle(SNAP, SNAP);
    // Snap reports toggled, so a change made from code is reported as well. Link and Lock below
    // use triggered and so answer clicks, not the updates that follow the selection.
    connect(snap, &QAction::toggled, this, &LeftToolBar::snap_toggled);
    QAction* link = _add_toggle(LINK, QStringLiteral("Link selected objects to current Outliner item\n"
                                                     "(Toggle: Click again to unlink)"));
    connect(link, &QAction::triggered, this, &LeftToolBar::_on_link_toggled);
    QAction* lock = _add_toggle(LOCK, QStringLiteral("Lock selected objects (prevents move, transform, delete, edit)\n"
                                                     "(Toggle: Click again to unlock)"));
    connect(lock, &QAction::triggered, this, &LeftToolBar::_on_lock_toggled);
}

QAction* LeftToolBar::_add_toggle(const QString& label, const QString& tooltip)
{
    auto* action = new QAction(_icon(label), label, this);
    action->setToolTip(tooltip);
    action->setCheckable(true);
    action->setProperty(LABEL_PROPERTY, label);
    addAction(action);
    actions_.insert(label, action);
    bar_slots_.insert(label, action);
    return action;
}

QStringList LeftToolBar::visible_labels() const
{
    QStringList labels;
    // Goes through the bar's own actions, so the labels come in the order shown, including Page
    // and Frame inserted later.
    for (QAction* action : actions())
        if (action->isVisible() && action->property(LABEL_PROPERTY).isValid())
            labels.append(action->property(LABEL_PROPERTY).toString());
    return labels;
}

void LeftToolBar::on_tool_selected(const QString& name, const QString& tool_class)
{
    // Runs before the request, so that a layer can be chosen before the tool starts. The check
    // returns nothing, so it cannot hold the request back.
    if (LAYER_TOOLS.contains(name) && layer_check_)
        layer_check_();
    emit tool_requested(tool_class);
    update_current_tool(name);
}

// Lights the button of that name and clears the others; a name without a button clears them all.
// This also restores the tool in use when it is clicked again, since Qt has just unchecked it.
// Snap is a setting of its own and is left alone. Link and Lock are cleared too, and get their
// state from the selection through their update methods.
void LeftToolBar::update_current_tool(const QString& tool_name)
{
    current_tool_ = tool_name;
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        if (it.key() != SNAP)
            _set_checked_silently(it.value(), it.key() == tool_name);
}

void LeftToolBar::_set_checked_silently(QAction* action, bool checked)
{
    // A label without a button, such as Page before the first layout mode, looks up as null.
    if (!action)
        return;
    const QSignalBlocker blocker(action);
    action->setChecked(checked);
}

void LeftToolBar::update_link_button_state()
{
    const QList<BaseItem*> targets = scene_ ? palette_targets(*scene_) : QList<BaseItem*>{};
    // Lit when at least one target has a link, whichever outliner item it leads to. Without a
    // scene or a selection it is unlit.
    _set_checked_silently(actions_.value(LINK), std::any_of(targets.cbegin(), targets.cend(), [](const BaseItem* item) {
                              return item->link_id.has_value();
                          }));
}

void LeftToolBar::update_lock_button_state()
{
    const QList<BaseItem*> targets = scene_ ? palette_targets(*scene_) : QList<BaseItem*>{};
    _set_checked_silently(actions_.value(LOCK), std::any_of(targets.cbegin(), targets.cend(),
                                                            [](const BaseItem* item) { return item->locked; }));
}

void LeftToolBar::_on_link_toggled(bool checked)
{
    QAction* link = actions_.value(LINK);
    if (!outliner_selection_) {
        // Qt has already flipped the button when this slot runs, so each early return has to set
        // it again.
        update_link_button_state();
        return;
    }
    const std::optional<QString> object_id = outliner_selection_();
    if (!object_id) {
        prompts().information(this, QStringLiteral("No Outliner Selection"),
                              QStringLiteral("Please select a Book, Act, Chapter, or Scene in the Outliner."));
        _set_checked_silently(link, false);
        return;
    }
    if (object_id->isEmpty()) {
        prompts().warning(this, QStringLiteral("Invalid Item"), QStringLiteral("Selected outliner item has no ID."));
        _set_checked_silently(link, false);
        return;
    }
    const QList<BaseItem*> targets = scene_ ? palette_targets(*scene_) : QList<BaseItem*>{};
    if (targets.isEmpty()) {
        prompts().information(this, QStringLiteral("No Designer Selection"),
                              QStringLiteral("Please select one or more objects in the Designer."));
        _set_checked_silently(link, false);
        return;
    }
    const bool all_linked = std::all_of(targets.cbegin(), targets.cend(),
                                        [&](const BaseItem* item) { return item->link_id == *object_id; });
    // `checked` is the state after the click. With no target linked the button was unlit, so the
    // click gives every target the id. With one of two linked it was lit, so the click clears
    // both, even a link to another outliner item. If all already lead to this item they are
    // unlinked in either case.
    for (BaseItem* item : targets)
        item->link_id = checked && !all_linked ? std::optional<QString>(*object_id) : std::nullopt;
    if (visibility_pass_)
        visibility_pass_();
    // The final state is read back from the items, since a click that unlinks may still have left
    // the button checked.
    update_link_button_state();
}

void LeftToolBar::_on_lock_toggled(bool)
{
    const QList<BaseItem*> targets = scene_ ? palette_targets(*scene_) : QList<BaseItem*>{};
    if (targets.isEmpty()) {
        _set_checked_silently(actions_.value(LOCK), false);
        return;
    }
    // The toggle shows "any locked", so on a mixed selection it is lit: a click there locks the
    // rest rather than unlocking what the writer locked.
    const bool all_locked =
        std::all_of(targets.cbegin(), targets.cend(), [](const BaseItem* item) { return item->locked; });
    // The clicked state is ignored and the items decide: with one of two locked, the first click
    // locks both and the next unlocks both.
    for (BaseItem* item : targets)
        item->locked = !all_locked;
    emit locks_changed();
    update_lock_button_state();
}

void LeftToolBar::_show(const QString& label, bool visible)
{
    // Uses bar_slots_ because hiding the inner Shapes action would not take its button off the
    // bar. Page and Frame have no slot before the first layout mode and are skipped.
    if (QAction* slot = bar_slots_.value(label))
        slot->setVisible(visible);
}

void LeftToolBar::update_for_mode(const QString& mode)
{
    // Any mode other than "layout" counts as the designer's.
    const bool layout = mode == QLatin1String("layout");
    // Made once; later switches only show or hide them. They are inserted before Spread and Zoom
    // to stand where the table lists them, as adding them plainly would put them below the
    // toggles.
    if (layout && !actions_.contains(QStringLiteral("Page"))) {
        _add_tool_button(QStringLiteral("Page"), QStringLiteral("PageTool"),
                         bar_slots_.value(QStringLiteral("Spread")));
        _add_tool_button(QStringLiteral("Frame"), QStringLiteral("FrameTool"),
                         bar_slots_.value(QStringLiteral("Zoom")));
    }
    for (const PaletteButton& button : BUTTONS)
        _show(button.label, layout ? button.in_layout : button.in_designer);
    update();
}

#include "moc_left_tool_bar.cpp"
