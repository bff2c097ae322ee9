// The Designer tab's page: the page designer's window embedded whole, on the main window's one undo
// history, so that designer edits and story edits undo in the order they were made. Built in
// turns: the sidebar's later tabs are its stages.
#pragma once

#include "platform/json.h"
#include "platform/staged_build.h"

#include <QWidget>

#include <memory>

class DesignerHost;
class DrawMainWindow;
class PrebuiltItems;
class QUndoStack;

class DesignerWidget : public QWidget, public StagedBuild {
    Q_OBJECT
public:
    DesignerWidget(DesignerHost& host, QUndoStack& undo_stack, QWidget* parent = nullptr);
    ~DesignerWidget() override;

    bool build_next_stage() override;

    DrawMainWindow& draw_main() const { return *draw_main_; }

    // Replaces the design with `state`; an empty state brings back the start of every design: the
    // default content and layout and nothing drawn, so that a default page may be added.
    void show_design(const ordered_json& state, PrebuiltItems* prebuilt = nullptr);

private:
    // Never shown itself: only the widget tree it builds sits in the tab.
    std::unique_ptr<DrawMainWindow> draw_main_;
    // The design as the window starts it, for a project that has none.
    ordered_json blank_state_;
};
