// What the Sources tab needs of the window it lives in: the project's folders, the outliner's
// current object, the settings, the sources clipboard and the Writer host its note editor follows.
#pragma once

#include "model/shared_record.h"
#include "model/source_items.h"

#include <QList>
#include <QStringList>

class PendingEdits;
class WriterHost;

class GalleryHost {
public:
    virtual ~GalleryHost() = default;

    // The project's `gallery_albums` itself; its address changes when New or Open replace the
    // project.
    virtual SharedRecord& gallery_albums() = 0;
    // The id of the outliner's current object followed by its ancestors' ids; empty for none.
    virtual QStringList outliner_current_ids() const = 0;
    virtual const ordered_json& settings_values() const = 0;
    virtual void set_sources_clipboard(const QList<SourcesClipboardEntry>& entries) = 0;
    // Sources edits are kept outside the undo stack, yet they must reach the next save.
    virtual void mark_sources_changed() = 0;
    // Where a field that holds typed words until later registers, so a save or close stores them.
    virtual PendingEdits& pending_edits() = 0;
    virtual WriterHost* note_editor_host() = 0;
};
