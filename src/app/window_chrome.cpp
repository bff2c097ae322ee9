/*
 * Swaps the native frame of windows and dialogs for a title bar, borders that resize and, on
 * Windows, a painted edge and a shadow. A main window gets the bar through a header in its menu
 * area, while another widget has its layout moved into a frame below the bar. Dialogs arrive on
 * their own through an application-wide event filter. What is known about a window lives in
 * dynamic properties on it, so a repeated call finds the first bar instead of building a second.
 * The helper objects are children of the window they serve and do their work from event filters.
 */
#include "app/window_chrome.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>

#include <dwmapi.h>
#endif

// Carries the warning that ChromeHeader::rebuild() writes when a header had to be built again.
Q_LOGGING_CATEGORY(lcChrome, "app.chrome")

namespace {

// Kept apart from the title bar property because a window can count as chromed and have no bar: a
// dialog that draws its own frame is marked with a null one.
const char* const CHROMED_PROPERTY = "torvelChromed";
const char* const TITLE_BAR_PROPERTY = "torvelTitleBar";
const char* const MENU_BAR_PROPERTY = "torvelMenuBar";
// chromed_menu_bar() recognises the header by this object name, so install() has to set it on
// every header it builds.
const QLatin1String HEADER_NAME("framelessHeader");

const QColor EDGE_COLOUR(0x85, 0x85, 0x85);

// The selectors depend on the object names given in the FramelessTitleBar constructor and passed
// to _add_button(). The rule for the close button names its object, which makes it more specific
// than the general hover rule, so it wins.
const QString TITLE_BAR_QSS = QStringLiteral(
    "#framelessTitleBar { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #558f7b, "
    "stop: 0.15 #437967, stop: 1 #437967); }\n"
    "QLabel { color: #ffffff; background: transparent; }\n"
    "QToolButton { background: transparent; color: #ffffff; border: none; border-radius: 0px; padding: 0px; "
    "margin: 0px; }\n"
    "QToolButton:hover, QToolButton:pressed { background: rgba(255, 255, 255, 38); }\n"
    "QToolButton#framelessClose:hover, QToolButton#framelessClose:pressed { background: #c75450; }\n");

// A window that was never marked has no such property; the invalid QVariant then converts to
// false.
bool is_chromed(const QWidget* window) { return window->property(CHROMED_PROPERTY).toBool(); }

// Null both for an unmarked window and for one marked without a bar, so a null result does not
// mean that the window is unchromed.
FramelessTitleBar* title_bar_of(const QWidget* window)
{
    return qobject_cast<FramelessTitleBar*>(window->property(TITLE_BAR_PROPERTY).value<QObject*>());
}

void mark_chromed(QWidget* window, FramelessTitleBar* bar)
{
    window->setProperty(CHROMED_PROPERTY, true);
    window->setProperty(TITLE_BAR_PROPERTY, QVariant::fromValue<QObject*>(bar));
}

// Four filled strips rather than a stroked rectangle: at fractional scale factors a stroke leaves gaps.
void paint_edge(QWidget* widget)
{
    const int edge = CHROME_EDGE_WIDTH;
    const QRect area = widget->rect();
    QPainter painter(widget);
    // With an edge of 1 and a widget of 200 by 100, the strips cover row 0, row 99, column 0 and
    // column 199. They overlap in the corners, which does not show because the colour is opaque.
    painter.fillRect(QRect(0, 0, area.width(), edge), EDGE_COLOUR);
    painter.fillRect(QRect(0, area.height() - edge, area.width(), edge), EDGE_COLOUR);
    painter.fillRect(QRect(0, 0, edge, area.height()), EDGE_COLOUR);
    painter.fillRect(QRect(area.width() - edge, 0, edge, area.height()), EDGE_COLOUR);
}

// Paints the edge of a chromed main window before the window paints itself.
class EdgePainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paint_edge(static_cast<QWidget*>(watched));
        // Returning false lets the window's own paint handling follow; true would leave only the
        // edge drawn.
        return false;
    }
};

// Holds the title bar and the widget's former content, with the edge painted in its margins.
class ChromeFrame : public QWidget {
public:
    explicit ChromeFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("framelessChromeFrame"));
        // A plain QWidget subclass draws a style sheet background only with this attribute.
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (CHROME_EDGE_WIDTH > 0)
            paint_edge(this);
    }
};

// Content that grows after chroming (a message box's text, a dialog's late rows) is never clipped.
class ChromeResizeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Growing the widget can send another resize event before grow_to_size_hint() returns. The
        // flag keeps that nested event from starting the same work again.
        if (event->type() == QEvent::Resize && !resizing_) {
            resizing_ = true;
            grow_to_size_hint(static_cast<QWidget*>(watched));
            resizing_ = false;
        }
        return false;
    }

private:
    static void grow_to_size_hint(QWidget* widget)
    {
        // Only ever enlarges, and each direction by itself: a size of 320 by 180 with a hint of
        // 300 by 200 becomes 320 by 200. An invalid hint, as from a widget without a layout,
        // changes nothing.
        const QSize hint = widget->sizeHint();
        const QSize size = widget->size();
        if (!hint.isValid() || (size.width() >= hint.width() && size.height() >= hint.height()))
            return;
        const QSize target = size.expandedTo(hint);
        const bool pinned_width = widget->minimumWidth() == widget->maximumWidth();
        const bool pinned_height = widget->minimumHeight() == widget->maximumHeight();
        // A widget fixed in both directions stays fixed, only at the larger size; a plain resize()
        // would be held back by its old limits.
        if (pinned_width && pinned_height) {
            widget->setFixedSize(target);
            return;
        }
        // The maximum goes up first so that it never lies below the new minimum. Afterwards the
        // height is free to grow beyond the target. A width that is pinned alone is not released,
        // so the resize() below changes only the height there.
        if (pinned_height) {
            widget->setMaximumHeight(QWIDGETSIZE_MAX);
            widget->setMinimumHeight(target.height());
        }
        widget->resize(target);
    }

    bool resizing_ = false;
};

// Expects at least one edge, since an empty set would fall through to the vertical cursor. Top
// left and bottom right share the diagonal that falls to the right, the other two corners the one
// that rises.
Qt::CursorShape resize_cursor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// Lets the pointer resize a frameless window from the band of RESIZE_MARGIN pixels along its
// borders: a resize cursor while it hovers there, and a left-button drag that the window system
// carries out where it can (it then also snaps and respects the screen), else this filter by
// moving the dragged edges. It watches the window's QWindow, which sees the pointer before the
// child widgets that cover the band do; the events it handles reach no widget.
class ChromeEdgeResizer : public QObject {
public:
    // The window owns the filter, so callers create it with new and keep no pointer. The native
    // window may not exist yet; then the first show event picks it up.
    explicit ChromeEdgeResizer(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        watch_native_window();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Two objects are watched. The widget only tells when to look for a new native window, and
        // its events pass through; everything below the check concerns the pointer over the native
        // window.
        if (watched == window_) {
            if (event->type() == QEvent::Show)  // the native window exists (anew) from here on
                watch_native_window();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
            return on_move(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonPress:
            return on_press(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonDblClick:
            // Swallowed inside the band, because the top of the band lies over the title bar,
            // which would otherwise maximise the window.
            return edges_at(static_cast<QMouseEvent*>(event)->position().toPoint()) != Qt::Edges();
        case QEvent::MouseButtonRelease:
            return on_release(*static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            // The point (-1, -1) lies outside the window, so the cursor goes back to that of the
            // window itself and not of a child.
            show_cursor_for({}, QPoint(-1, -1));
            return false;
        default:
            return false;
        }
    }

private:
    // The state at the press. Each move is worked out from it and not from the previous move, so
    // clamping at a size limit adds up no error.
    struct Drag {
        Qt::Edges edges;
        QPoint press;  // global
        QRect start;
    };

    void watch_native_window()
    {
        // Null until the native window is created. When the handle changes, the filter moves from
        // the old one to the new one; handle_ is a QPointer, so a destroyed window reads as null
        // here.
        QWindow* handle = window_->windowHandle();
        if (handle == handle_)
            return;
        if (handle_)
            handle_->removeEventFilter(this);
        handle_ = handle;
        if (handle_)
            handle_->installEventFilter(this);
    }

    // Only directions in which the window's size is free can be dragged.
    Qt::Edges edges_at(QPoint pos) const
    {
        // At a width of 400, x from 0 to 5 is the left band and x from 394 the right one. Both
        // directions are tested separately, so a corner yields two edges. Where the bands of a
        // very narrow window overlap, left and top win.
        if (window_->isMaximized() || window_->isFullScreen())
            return {};
        Qt::Edges edges;
        if (window_->minimumWidth() != window_->maximumWidth()) {
            if (pos.x() < RESIZE_MARGIN)
                edges |= Qt::LeftEdge;
            else if (pos.x() >= window_->width() - RESIZE_MARGIN)
                edges |= Qt::RightEdge;
        }
        if (window_->minimumHeight() != window_->maximumHeight()) {
            if (pos.y() < RESIZE_MARGIN)
                edges |= Qt::TopEdge;
            else if (pos.y() >= window_->height() - RESIZE_MARGIN)
                edges |= Qt::BottomEdge;
        }
        return edges;
    }

    // Leaving the band gives the window the cursor of the widget under the pointer back.
    void show_cursor_for(Qt::Edges edges, QPoint pos)
    {
        // Sets the cursor only when the set of edges changes, so movement inside the content
        // leaves the cursor alone.
        if (edges == hover_edges_ || !handle_)
            return;
        hover_edges_ = edges;
        if (edges) {
            handle_->setCursor(resize_cursor(edges));
            return;
        }
        QWidget* under = window_->rect().contains(pos) ? window_->childAt(pos) : nullptr;
        handle_->setCursor((under ? under : window_)->cursor());
    }

    bool on_move(const QMouseEvent& event)
    {
        // drag_ is set only while this filter does the resizing itself. It comes before the button
        // test below, which would otherwise let these moves through.
        if (drag_) {
            window_->setGeometry(dragged_geometry(event.globalPosition().toPoint()));
            return true;
        }
        if (event.buttons() != Qt::NoButton)
            return false;  // a press inside the window goes on dragging whatever it pressed
        const QPoint pos = event.position().toPoint();
        const Qt::Edges edges = edges_at(pos);
        show_cursor_for(edges, pos);
        // In the band the move is consumed, so the widgets beneath do not react to a pointer that
        // is there to resize.
        return edges != Qt::Edges();
    }

    bool on_press(const QMouseEvent& event)
    {
        if (event.button() != Qt::LeftButton)
            return false;
        const Qt::Edges edges = edges_at(event.position().toPoint());
        if (!edges)
            return false;
        // When the system accepts the resize, drag_ stays empty and on_move() has nothing to do.
        // Only a refusal starts the drag carried out here, with the geometry before any change.
        if (!handle_->startSystemResize(edges))
            drag_ = Drag{edges, event.globalPosition().toPoint(), window_->geometry()};
        return true;
    }

    bool on_release(const QMouseEvent& event)
    {
        if (!drag_)
            return false;
        // Ends the drag before the cursor is chosen again, since the window may have stopped at a
        // limit and the pointer may no longer be in the band.
        drag_.reset();
        const QPoint pos = event.position().toPoint();
        show_cursor_for(edges_at(pos), pos);
        return true;
    }

    // The dragged edges follow the pointer as far as the window's size limits allow; the
    // opposite edges stay where they were.
    QRect dragged_geometry(QPoint global) const
    {
        const QPoint delta = global - drag_->press;
        QSize wanted = drag_->start.size();
        if (drag_->edges & Qt::LeftEdge)
            wanted.rwidth() -= delta.x();
        if (drag_->edges & Qt::RightEdge)
            wanted.rwidth() += delta.x();
        if (drag_->edges & Qt::TopEdge)
            wanted.rheight() -= delta.y();
        if (drag_->edges & Qt::BottomEdge)
            wanted.rheight() += delta.y();
        // Clamped before the position is computed, otherwise the window would slide once it
        // reached a limit. Example for the left edge: x 100, width 400, pointer 50 to the right
        // gives width 350 and x 150. With a minimum width of 380 it gives 380 and x 120. The right
        // edge stays at 500 both times.
        const QSize size = QLayout::closestAcceptableSize(window_, wanted);
        const QRect& start = drag_->start;
        const int x = drag_->edges & Qt::LeftEdge ? start.x() + start.width() - size.width() : start.x();
        const int y = drag_->edges & Qt::TopEdge ? start.y() + start.height() - size.height() : start.y();
        return {QPoint(x, y), size};
    }

    QWidget* const window_;
    QPointer<QWindow> handle_;
    Qt::Edges hover_edges_;
    std::optional<Drag> drag_;
};

// Best effort: without the desktop composition the window simply has no shadow.
void request_shadow(QWidget* window)
{
#ifdef Q_OS_WIN
    // winId() creates the native window if there is none yet, so this works before the first show.
    const WId id = window->winId();
    if (!id)
        return;
    const HWND hwnd = reinterpret_cast<HWND>(id);
    const DWMNCRENDERINGPOLICY policy = DWMNCRP_ENABLED;
    if (DwmSetWindowAttribute(hwnd, DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy)) != S_OK)
        return;
    const MARGINS margins{1, 1, 1, 1};
    DwmExtendFrameIntoClientArea(hwnd, &margins);
#else
    Q_UNUSED(window);
#endif
}

// Fields that are not set leave the widget's limits as they are. The resize comes last so that it
// is judged by the new limits.
void apply_room(QWidget* widget, const ChromeRoom& room)
{
    if (room.fixed_size)
        widget->setFixedSize(*room.fixed_size);
    if (room.fixed_width)
        widget->setFixedWidth(*room.fixed_width);
    if (room.fixed_height)
        widget->setFixedHeight(*room.fixed_height);
    if (room.minimum_width)
        widget->setMinimumWidth(*room.minimum_width);
    if (room.minimum_height)
        widget->setMinimumHeight(*room.minimum_height);
    if (room.resize_to)
        widget->resize(*room.resize_to);
}

// Callers must read isVisible() beforehand and show the window again afterwards, because changing
// the flag hides it. The title is compared and put back in case the change altered it.
void make_frameless(QWidget* window)
{
    const QString title = window->windowTitle();
    window->setWindowFlag(Qt::FramelessWindowHint, true);  // hides a visible window
    if (window->windowTitle() != title)
        window->setWindowTitle(title);
}

QMenuBar* kept_menu_bar(const QMainWindow* window)
{
    return qobject_cast<QMenuBar*>(window->property(MENU_BAR_PROPERTY).value<QObject*>());
}

// The menus of `from` (owned by it when made with addMenu) go over to `to`, before its own.
void carry_menus(QMenuBar& from, QMenuBar& to)
{
    const QList<QAction*> actions = from.actions();
    for (QObject* child : from.children()) {
        if (auto* menu = qobject_cast<QMenu*>(child))
            menu->setParent(&to, menu->windowFlags());
        else if (auto* action = qobject_cast<QAction*>(child))
            action->setParent(&to);
    }
    // value(0) is null when the new bar has no actions yet, and insertActions() then appends
    // instead of inserting.
    to.insertActions(to.actions().value(0), actions);
}

// The header of a chromed main window: the title bar with the menu bar below it, installed as the
// window's menu widget. QMainWindow::menuBar() finds no menu bar there, so it installs a new one
// and deletes the header later; that deletion is watched, and the header is built again around the
// same title bar and the new bar before the old header goes.
class ChromeHeader : public QObject {
public:
    ChromeHeader(QMainWindow* window, FramelessTitleBar* bar) : QObject(window), window_(window), bar_(bar) {}

    // Used for the first header and for each later one. Adding bar_ to the new layout takes it out
    // of the old header, so it survives that header's deletion. `menu` may be null, and the
    // property then records that no menu bar is kept.
    void install(QWidget* menu)
    {
        auto* header = new QWidget(window_);
        header->setObjectName(HEADER_NAME);
        auto* layout = new QVBoxLayout(header);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(bar_);
        if (menu) {
            // Moving the menu into the header takes it out of the window's menu area, so
            // installing the header does not delete it as it deletes a menu widget it replaces.
            layout->addWidget(menu);
        }
        window_->setProperty(MENU_BAR_PROPERTY, QVariant::fromValue<QObject*>(qobject_cast<QMenuBar*>(menu)));
        window_->setMenuWidget(header);
        // The header must be watched to catch its deferred deletion, the signal for rebuild().
        header->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // This event reaches the header while it and its children still exist, the last moment to
        // move them out. A header that is still the window's menu widget has not been replaced and
        // is left alone.
        if (event->type() == QEvent::DeferredDelete && bar_ && window_->menuWidget() != watched)
            rebuild(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void rebuild(const QWidget* replaced_header)
    {
        qCWarning(lcChrome).nospace() << "QMainWindow::menuBar() replaced the title bar of the chromed window "
                                      << window_->windowTitle() << "; use chromed_menu_bar() instead";
        QWidget* menu = window_->menuWidget();
        // Read before install(), which overwrites the property with the new bar.
        QMenuBar* old_bar = kept_menu_bar(window_);
        auto* new_bar = qobject_cast<QMenuBar*>(menu);
        // Menus are carried over only if the old bar would go down with the old header; a bar that
        // now has another parent keeps them.
        if (old_bar && new_bar && old_bar->parent() == replaced_header)
            carry_menus(*old_bar, *new_bar);
        install(menu);
    }

    QMainWindow* const window_;
    QPointer<FramelessTitleBar> bar_;
};

FramelessTitleBar* chrome_main_window(QMainWindow* window, bool show_min, bool show_max)
{
    auto* bar = new FramelessTitleBar(window, show_min, show_max, window);
    mark_chromed(window, bar);
    // menuWidget() is asked because menuBar() would create a bar where there is none. A bar
    // without actions is not passed on to install(), and the window deletes it when the header
    // takes its place.
    auto* menu_bar = qobject_cast<QMenuBar*>(window->menuWidget());
    const bool visible = window->isVisible();
    make_frameless(window);
    (new ChromeHeader(window, bar))->install(menu_bar && !menu_bar->actions().isEmpty() ? menu_bar : nullptr);
    if (CHROME_EDGE_WIDTH > 0) {
        // Keeps the window's own layout off the strips that EdgePainter fills.
        window->setContentsMargins(CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH);
        window->installEventFilter(new EdgePainter(window));
    }
    new ChromeEdgeResizer(window);
    request_shadow(window);
    if (visible)
        window->show();
    return bar;
}

FramelessTitleBar* chrome_widget(QWidget* widget, bool show_min, bool show_max)
{
    // Taken before anything changes: make_frameless() hides the widget, and the new layout may
    // impose a minimum size of its own.
    const bool visible = widget->isVisible();
    const QSize minimum = widget->minimumSize();
    const QSize maximum = widget->maximumSize();
    const QSize size = widget->size();
    make_frameless(widget);

    auto* frame = new ChromeFrame(widget);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH);
    frame_layout->setSpacing(0);
    auto* bar = new FramelessTitleBar(widget, show_min, show_max, frame);
    frame_layout->addWidget(bar);
    // Marked before the widget is shown again, so that the polish or show event of a dialog does
    // not lead DialogChromeFilter back here.
    mark_chromed(widget, bar);
    if (QLayout* content = widget->layout()) {
        // The wrapper takes the layout with the widgets it manages; fonts reach them as before,
        // through the widget.
        auto* wrapper = new QWidget(frame);
        wrapper->setObjectName(QStringLiteral("framelessContent"));
        // A widget can have only one layout. Handing the existing one to the wrapper frees the
        // widget for the outer layout made below, so this has to come first.
        wrapper->setLayout(content);
        frame_layout->addWidget(wrapper, 1);
    } else {
        // Without content the stretch takes the spare height and holds the bar at the top.
        frame_layout->addStretch(1);
    }
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frame);

    // Uses the limits saved above. The filter is installed only afterwards, so this sizing does
    // not trigger it.
    apply_room(widget, make_room_for_chrome(minimum, maximum, size));
    widget->installEventFilter(new ChromeResizeFilter(widget));
    new ChromeEdgeResizer(widget);
    request_shadow(widget);
    if (visible)
        widget->show();
    return bar;
}

// Chromes each dialog just before it is first shown. Events always go on to the dialog.
class DialogChromeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // The filter sits on the application and sees the events of all its objects, so the cheap
        // test of the type comes first. Polish comes before the dialog is on screen; Show catches
        // dialogs that had no layout by then.
        if (type != QEvent::Polish && type != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || is_chromed(dialog))
            return false;
        // The mark with a null bar makes later calls for this dialog return early, with null.
        if (dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            // It draws its own frame (the welcome dialog does).
            mark_chromed(dialog, nullptr);
            return false;
        }
        if (type == QEvent::Polish && !dialog->layout())
            return false;  // the show event will come, with the layout built by then
        apply_chrome_to_dialog(dialog);
        return false;
    }
};

}  // namespace

// `window` is the window being served, `parent` only the place where the bar sits. The buttons
// appear from left to right in the order in which they are added, so close has to come last.
FramelessTitleBar::FramelessTitleBar(QWidget* window, bool show_min, bool show_max, QWidget* parent)
    : QWidget(parent), window_(window), show_max_(show_max)
{
    setObjectName(QStringLiteral("framelessTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(TITLE_BAR_HEIGHT);
    setStyleSheet(TITLE_BAR_QSS);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new QLabel(window->windowTitle(), this);
    title_->setObjectName(QStringLiteral("framelessTitle"));
    layout->addWidget(title_);
    layout->addStretch(1);
    if (show_min) {
        minimize_ = _add_button(QStringLiteral("–"), QStringLiteral("framelessMinimize"));
        connect(minimize_, &QToolButton::clicked, window, &QWidget::showMinimized);
    }
    if (show_max) {
        maximize_ = _add_button(QStringLiteral("☐"), QStringLiteral("framelessMaximize"));
        connect(maximize_, &QToolButton::clicked, this, &FramelessTitleBar::_toggle_maximized);
    }
    close_ = _add_button(QStringLiteral("✕"), QStringLiteral("framelessClose"));
    connect(close_, &QToolButton::clicked, window, &QWidget::close);
    // Needs the label and the buttons to exist, so it follows their creation.
    _apply_fonts();
    _update_maximize_glyph();
    window->installEventFilter(this);
}

// Appends to the bar's layout, which must already be set. Without focus the buttons leave the
// keyboard with the content when clicked.
QToolButton* FramelessTitleBar::_add_button(const QString& glyph, const QString& object_name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(object_name);
    button->setText(glyph);
    button->setFixedSize(TITLE_BUTTON_WIDTH, TITLE_BAR_HEIGHT);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    layout()->addWidget(button);
    return button;
}

// The label and buttons follow the bar's inherited font, so they are set again when it changes.
void FramelessTitleBar::_apply_fonts()
{
    QFont title_font = font();
    title_font.setWeight(QFont::DemiBold);
    title_->setFont(title_font);
    QFont button_font = font();
    // A font sized in pixels reports -1 as its point size, so the unit in use decides which one
    // grows: 9 points become 11, 12 pixels become 14.
    if (button_font.pointSizeF() > 0)
        button_font.setPointSizeF(button_font.pointSizeF() + 2);
    else
        button_font.setPixelSize(button_font.pixelSize() + 2);
    // The minimise and maximise pointers are null when those buttons were not asked for.
    for (QToolButton* button : {minimize_, maximize_, close_}) {
        if (button)
            button->setFont(button_font);
    }
}

void FramelessTitleBar::_toggle_maximized()
{
    if (!window_)
        return;
    if (window_->isMaximized())
        window_->showNormal();
    else
        window_->showMaximized();
}

// Runs on each change of the window state, so the glyph is also right when the window was
// maximised by something other than the button.
void FramelessTitleBar::_update_maximize_glyph()
{
    if (maximize_ && window_)
        maximize_->setText(window_->isMaximized() ? QStringLiteral("❐") : QStringLiteral("☐"));
}

bool FramelessTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::WindowTitleChange)
            title_->setText(window_->windowTitle());
        else if (event->type() == QEvent::WindowStateChange)
            _update_maximize_glyph();
    }
    // Only looks on; the base class returns false, so the window still receives its events.
    return QWidget::eventFilter(watched, event);
}

void FramelessTitleBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        _apply_fonts();
    QWidget::changeEvent(event);
}

void FramelessTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window_) {
        // With the pointer at (500, 300) and the window at (400, 290) the offset is (100, 10); a
        // move to (520, 310) then puts the window at (420, 300). frameGeometry() is used because
        // move() also places the frame's corner.
        drag_offset_ = event->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FramelessTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_offset_ || !(event->buttons() & Qt::LeftButton) || !window_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (window_->isMaximized())
        window_->showNormal();
    window_->move(event->globalPosition().toPoint() - *drag_offset_);
    event->accept();
}

void FramelessTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of any button ends the drag, and later moves go to the base class.
    drag_offset_.reset();
    QWidget::mouseReleaseEvent(event);
}

// The second press of a double click arrives here and not in mousePressEvent(). Without a maximise
// button the base class passes it on to mousePressEvent(), so it can still begin a drag.
void FramelessTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (show_max_ && event->button() == Qt::LeftButton) {
        _toggle_maximized();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

ChromeRoom make_room_for_chrome(QSize minimum, QSize maximum, QSize size, int edge_width)
{
    // With an edge of 1 the chrome adds 2 to the width and 36 + 2 = 38 to the height, so a fixed
    // 300 by 200 becomes 302 by 238. With an edge of 0 it becomes 300 by 236.
    const QSize extra(2 * edge_width, TITLE_BAR_HEIGHT + 2 * edge_width);
    // A direction counts as fixed when minimum and maximum agree; the test for more than 0
    // excludes a widget limited to nothing.
    const bool fixed_width = minimum.width() > 0 && minimum.width() == maximum.width();
    const bool fixed_height = minimum.height() > 0 && minimum.height() == maximum.height();
    ChromeRoom room;
    if (fixed_width && fixed_height) {
        room.fixed_size = size + extra;
    } else if (fixed_height) {
        room.fixed_height = size.height() + extra.height();
        if (minimum.width() > 0)
            room.minimum_width = minimum.width() + extra.width();
    } else if (fixed_width) {
        // Example with an edge of 0: width fixed at 250, minimum height 100 and size 250 by 180
        // give a fixed width of 250, a minimum height of 136 and a resize to 250 by 216.
        room.fixed_width = size.width() + extra.width();
        room.minimum_height = minimum.height() + extra.height();
        room.resize_to = size + extra;
    } else {
        // A minimum of 0 means that none was set and stays 0, so the chrome does not introduce a
        // limit.
        room.minimum_width = minimum.width() > 0 ? minimum.width() + extra.width() : 0;
        room.minimum_height = minimum.height() > 0 ? minimum.height() + extra.height() : 0;
    }
    return room;
}

FramelessTitleBar* apply_frameless_titlebar(QWidget* window, bool show_min, bool show_max)
{
    if (!CHROME_ENABLED || !window)
        return nullptr;
    // A second call returns the first bar and ignores show_min and show_max, even if they differ.
    // The result is null for a window that was marked without a bar.
    if (is_chromed(window))
        return title_bar_of(window);
    if (auto* main_window = qobject_cast<QMainWindow*>(window))
        return chrome_main_window(main_window, show_min, show_max);
    return chrome_widget(window, show_min, show_max);
}

FramelessTitleBar* apply_chrome_to_dialog(QDialog* dialog)
{
    if (!CHROME_ENABLED || !dialog)
        return nullptr;
    if (is_chromed(dialog))
        return title_bar_of(dialog);
    return chrome_widget(dialog, false, false);
}

// The application owns the filter. The returned pointer lets the caller remove it again.
QObject* install_dialog_chrome(QApplication* app)
{
    if (!CHROME_ENABLED || !app)
        return nullptr;
    auto* filter = new DialogChromeFilter(app);
    app->installEventFilter(filter);
    return filter;
}

QMenuBar* chromed_menu_bar(QMainWindow* window)
{
    // Comes first so that menuBar() is not reached while a bar is kept, as that call would replace
    // the header.
    if (QMenuBar* kept = kept_menu_bar(window))
        return kept;
    QWidget* header = window->menuWidget();
    if (!header || header->objectName() != HEADER_NAME)
        return window->menuBar();
    // A chromed window that had no menus: its first bar goes into the header below the title bar.
    auto* bar = new QMenuBar(header);
    header->layout()->addWidget(bar);
    // Recorded so that the next call returns this same bar and rebuild() can find its menus.
    window->setProperty(MENU_BAR_PROPERTY, QVariant::fromValue<QObject*>(bar));
    return bar;
}

#include "moc_window_chrome.cpp"
