// What the Jotter needs of the main window: the outliner it adds rows to, with the view whose
// current row places the new items and the undo stack that takes them, the command host its
// cards are added through, and the user's level labels.
#pragma once

class CommandHost;
class OutlinerModel;
class QString;
class QTreeView;
class QUndoStack;

class JotterHost {
public:
    virtual ~JotterHost() = default;

    virtual OutlinerModel& jotter_outliner() = 0;
    virtual QTreeView* outliner_view() = 0;
    virtual QUndoStack& undo_stack_for_outliner() = 0;
    virtual CommandHost& jotter_command_host() = 0;
    // The user's word for "Book", "Act", "Chapter" or "Scene".
    virtual QString get_structure_label(const QString& internal_name) const = 0;
};
