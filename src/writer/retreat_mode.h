// Retreat mode: a distraction-free Writer. Entering hides the window's chrome (whatever pieces the
// window names: menu bar, tabs, tool palette, outliner, compass, statistics bar) after noting how
// each was, and shows the scene's name and an "Exit Retreat Mode" button on both editors' tool
// bars; leaving puts back exactly what was noted.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class WriterAutoScroll;
class WriterPage;

// One piece of chrome: a widget hidden while in retreat, or a checkable button unchecked, which
// hides the pane it switches. A piece whose widget does not exist (yet) is left out.
struct RetreatPiece {
    QString key;  // its entry in the snapshot, such as "menubar_visible" or "outliner_checked"
    QPointer<QWidget> widget;
    bool is_toggle = false;

    static RetreatPiece hidden(const QString& key, QWidget* widget) { return {key, widget, false}; }
    static RetreatPiece unchecked(const QString& key, QAbstractButton* button);
};

// What Retreat mode needs of the window around the Writer.
struct RetreatWindow {
    // The chrome, gathered at each entry so pieces built meanwhile take part.
    std::function<QList<RetreatPiece>()> chrome;
    std::function<void()> show_writer_tab;
    std::function<void(const QString& text, int timeout_ms)> show_status;
};

class RetreatMode : public QObject {
    Q_OBJECT
public:
    static constexpr int ENTER_MESSAGE_MS = 4000;
    static constexpr int EXIT_MESSAGE_MS = 2000;

    RetreatMode(WriterPage& page, WriterAutoScroll& auto_scroll, QObject* parent = nullptr);

    void set_window(RetreatWindow window) { window_ = std::move(window); }

    bool is_active() const { return _retreat_active; }
    // How each piece was before the entry; empty outside Retreat mode.
    const QMap<QString, bool>& snapshot() const { return _retreat_snapshot; }

    void toggle_retreat_mode();
    void enter_retreat_mode();
    void exit_retreat_mode();
    // The scene name shown on both tool bars in Retreat mode.
    void _update_retreat_scene_labels(const QString& title);

private:
    void _set_retreat_scene_labels_visible(bool visible);
    void _set_exit_retreat_buttons_visible(bool visible);
    // Sets the actions of the book editor's tool bar and of the screenplay tool bar, each guarded.
    void _set_toolbar_actions_visible(const QList<QAction*>& book, const QList<QAction*>& screenplay, bool visible,
                                      const char* failure);
    void _refresh_writer_editor_layout();
    // Now, and again as the layout settles after the chrome changed.
    void _schedule_layout_refreshes();

    QPointer<WriterPage> page_;
    WriterAutoScroll& auto_scroll_;
    RetreatWindow window_;
    bool _retreat_active = false;
    QMap<QString, bool> _retreat_snapshot;
};
