// A small notice that slides in at the window's top right, stays a few seconds and fades away,
// without taking the focus from the editor.
#pragma once

#include <QWidget>

class GoalToast : public QWidget {
    Q_OBJECT
public:
    static constexpr int FADE_IN_MS = 220;
    static constexpr int SLIDE_MS = 260;
    static constexpr int STAY_MS = 4200;
    static constexpr int FADE_OUT_MS = 360;

    GoalToast(const QString& title, const QString& text, QWidget* window);

    // Shows it over `window` (at 200, 200 without one); a failure is logged.
    static GoalToast* show_notice(QWidget* window, const QString& title, const QString& text);

    // Where it comes to rest over `window`.
    QPoint resting_place() const;

private:
    void _start();
    void _fade_out();

    QWidget* window_;
};
