// What the Writer needs of the window it sits in beyond the shared services: the outliner's view,
// the host of the index cards it shows for a book, act or chapter, whether its tab and its sidebar
// show, and the other views that follow a scene's status or the outliner's choice.
#pragma once

#include "model/outline_object.h"

#include <QString>

class CommandHost;
class IndexCardHost;
class QTreeView;

class WriterWindow {
public:
    virtual ~WriterWindow() = default;

    virtual QTreeView* outliner_view() = 0;
    virtual IndexCardHost& index_card_host() = 0;

    // The statistics count only while the Writer tab is the current tab.
    virtual bool writer_tab_is_current() const = 0;
    // The Sidebar button asks for the compass beside the editors.
    virtual bool writer_sidebar_wanted() const = 0;

    // A scene or chapter chosen in the outliner becomes the planner's selection.
    virtual void mirror_outliner_choice(const OutlineObject& object) = 0;
    // True while the planner itself moves the outliner's current row: the Writer loads nothing.
    virtual bool planner_moves_outliner() const = 0;
    // After a status change: the planner's boxes and the designer's dynamic texts follow.
    virtual void refresh_planner() = 0;
    virtual void refresh_current_dynamic_texts() = 0;

    // Where the Writer's structural commands run: the project, the outliner and the planner.
    virtual CommandHost& command_host() = 0;
    // A message in the window's status bar for `timeout_ms`.
    virtual void show_status_message(const QString& text, int timeout_ms) = 0;
};
