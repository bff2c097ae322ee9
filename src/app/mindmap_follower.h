// The window's side of the mind map: the Bubbles tab rebuilt when the story changed (at once
// while it shows, else on its next visit), its view stored on leaving the tab and at saves, and
// the outliner's choice focused on the canvas.
#pragma once

#include "model/outline_object.h"

class MainWindow;
class QWidget;
class StudioContext;

class MindmapFollower {
public:
    MindmapFollower(MainWindow& window, StudioContext& context) : window_(window), context_(context) {}

    // The map shows an old state of the story: rebuilt now when it shows, else when entered.
    void mark_changed();
    // Only stale: rebuilt when it is next entered, even while it shows.
    void mark_stale() { stale_ = true; }
    // A freshly built map shows the story as it is.
    void tab_built() { stale_ = false; }
    void follow_tab_change(QWidget* left, QWidget* entered);
    void follow_project_replaced();
    void store_for_save();
    void focus_on(const OutlineObject& object);

private:
    bool showing() const;

    MainWindow& window_;
    StudioContext& context_;
    bool stale_ = false;
};
