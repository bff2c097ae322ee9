// What the page designer asks of the main window. The services every component shares (the
// project's session, the undo stack, the settings) come with StudioContext; this is only what the
// window alone knows.
#pragma once

#include "model/outline_object.h"

#include <QList>

class Project;
struct SourcesClipboardEntry;

class DesignerHost {
public:
    virtual ~DesignerHost() = default;

    // What the Sources tab's Copy put there last: the images and notes the designer pastes.
    virtual const QList<SourcesClipboardEntry>& sources_clipboard() const = 0;
    // Whether the Designer tab is the one shown: its dynamic texts follow the outliner only then.
    virtual bool designer_tab_current() const = 0;
    // The open project, which dynamic texts read their values from.
    virtual const Project* current_project() const = 0;
    // The object current in the outliner, which dynamic texts show; no object when none is.
    virtual OutlineObject current_outline_object() const = 0;
    // The object selected first in the outliner, which the palette's Link button links the
    // selected items to; no object when none is selected, or where there is no outliner.
    virtual OutlineObject first_selected_outline_object() const { return {}; }
};
