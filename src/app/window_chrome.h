// The program's own title bar on frameless dialogs and tool windows, on Windows and Linux: a green
// bar with the window title and flat buttons. On macOS windows keep their native frames and the
// functions here change nothing. The main window itself keeps its native frame.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class QApplication;
class QDialog;
class QLabel;
class QMainWindow;
class QMenuBar;
class QToolButton;

#ifdef Q_OS_MACOS
inline constexpr bool CHROME_ENABLED = false;
#else
inline constexpr bool CHROME_ENABLED = true;
#endif

// Windows draws no edge around a frameless window, so one is painted there; Linux compositors
// frame and shadow windows themselves.
#ifdef Q_OS_WIN
inline constexpr int CHROME_EDGE_WIDTH = 1;
#else
inline constexpr int CHROME_EDGE_WIDTH = 0;
#endif

inline constexpr int TITLE_BAR_HEIGHT = 36;
inline constexpr int TITLE_BUTTON_WIDTH = 46;
// The band along a chromed window's borders where the pointer resizes it, as the system frame
// would; the window manager offers no such frame around a frameless window.
inline constexpr int RESIZE_MARGIN = 6;

// The bar serves one window: it shows its title, minimises, maximises and closes it, and moves
// it when dragged.
class FramelessTitleBar : public QWidget {
    Q_OBJECT
public:
    FramelessTitleBar(QWidget* window, bool show_min, bool show_max, QWidget* parent);

    QWidget* served_window() const { return window_; }
    QLabel* title_label() const { return title_; }
    QToolButton* minimize_button() const { return minimize_; }  // null when not shown
    QToolButton* maximize_button() const { return maximize_; }  // null when not shown
    QToolButton* close_button() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QToolButton* _add_button(const QString& glyph, const QString& object_name);
    void _apply_fonts();
    void _toggle_maximized();
    void _update_maximize_glyph();

    QPointer<QWidget> window_;
    std::optional<QPoint> drag_offset_;  // pointer minus the window's top-left, while dragging
    bool show_max_;
    QLabel* title_ = nullptr;
    QToolButton* minimize_ = nullptr;
    QToolButton* maximize_ = nullptr;
    QToolButton* close_ = nullptr;
};

// How a widget's size limits change so that the title bar and edge do not eat into its content.
struct ChromeRoom {
    std::optional<QSize> fixed_size;
    std::optional<int> fixed_width;
    std::optional<int> fixed_height;
    std::optional<int> minimum_width;
    std::optional<int> minimum_height;
    std::optional<QSize> resize_to;
};

// The room a widget with these limits and this size needs for a chrome with `edge_width`.
ChromeRoom make_room_for_chrome(QSize minimum, QSize maximum, QSize size, int edge_width = CHROME_EDGE_WIDTH);

// Gives a top-level window the title bar, once, and returns it (the same bar when called again).
// Call it after the window's layouts and menus exist. A QMainWindow's header takes the title bar
// and its menu bar; any other widget is framed around its existing layout. Either way the window
// can be resized from its borders unless its size is fixed in that direction.
FramelessTitleBar* apply_frameless_titlebar(QWidget* window, bool show_min = true, bool show_max = true);
// The widget path with a close button only: a minimised frameless modal dialog keeps the input
// grab on Linux and freezes the desktop.
FramelessTitleBar* apply_chrome_to_dialog(QDialog* dialog);
// Installs the filter that chromes every dialog just before it is first shown; returns it, or null
// where the chrome is off.
QObject* install_dialog_chrome(QApplication* app);

// The menu bar in the header of a chromed main window, made there below the title bar when the
// window had none; for a window without the chrome, its own menuBar().
//
// Use it instead of QMainWindow::menuBar() on a chromed window. The header sits in the window's
// menu area, so menuBar() finds no menu bar there, installs a new one and deletes the header with
// the title bar and the kept menu bar in it. The chrome notices that deletion, warns, and builds
// the header again around the same title bar with the new bar below it, carrying the old bar's
// menus over; the window therefore keeps working, but the warning marks a call to fix.
QMenuBar* chromed_menu_bar(QMainWindow* window);
