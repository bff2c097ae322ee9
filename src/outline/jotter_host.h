// What the Jotter needs of the main window beyond the shared services: the view it expands once
// the outline is in, the command host its cards are added through, and the user's level labels.
#pragma once

class CommandHost;
class QString;
class QTreeView;

class JotterHost {
public:
    virtual ~JotterHost() = default;

    virtual QTreeView* outliner_view() = 0;
    virtual CommandHost& command_host() = 0;
    // The user's word for "Book", "Act", "Chapter" or "Scene".
    virtual QString get_structure_label(const QString& internal_name) const = 0;
};
