// What the index-card view needs of the main window: the outliner it edits the story through,
// the outliner's view and rows for navigation, the user's level labels, the dirty mark for its
// edits, which are not undo commands, and the pending edits its titles wait among.
#pragma once

#include "model/outline_object.h"

#include <QModelIndex>

class LimitedLineEdit;
class LimitedTextEdit;
class OutlinerModel;
class PendingEdits;
class QTreeView;

class IndexCardHost {
public:
    virtual ~IndexCardHost() = default;

    virtual OutlinerModel& outliner_model() = 0;
    virtual QTreeView* outliner_view() = 0;
    virtual QString get_structure_label(const QString& internal_name) const = 0;
    virtual void mark_project_changed() = 0;
    // Where a title typed but not yet entered registers, so a save or close renames first.
    virtual PendingEdits& pending_edits() = 0;
};

// A title edited on an index card becomes the object's name and its outliner row's text.
void rename_from_index_card(IndexCardHost& host, const OutlineObject& object, const QString& name);
// A summary typed on an index card is the object's summary at once.
void write_summary_from_index_card(IndexCardHost& host, const OutlineObject& object, const QString& summary);
// Shows the object's name (caret at the start) and summary in the fields the user is not in.
void reload_index_card_fields(const OutlineObject& object, LimitedLineEdit& title, LimitedTextEdit& summary);
