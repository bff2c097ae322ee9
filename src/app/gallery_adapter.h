// The Sources tab's way into the window: the project's folders, the outliner's current object,
// the settings, the Writer its note editor follows, and the sources clipboard its Copy fills.
#pragma once

#include "atlas/gallery_host.h"

class OutlineEditor;
class StudioContext;
class WriterController;

class GalleryAdapter : public GalleryHost {
public:
    GalleryAdapter(StudioContext& context, WriterController& writer, const OutlineEditor& outline_editor)
        : context_(context), writer_(writer), outline_editor_(outline_editor)
    {
    }

    SharedRecord& gallery_albums() override;
    QStringList outliner_current_ids() const override;
    // The id of the outliner's current object alone; empty for none, or when it has no id.
    QString outliner_current_id() const;
    const ordered_json& settings_values() const override;
    void set_sources_clipboard(const QList<SourcesClipboardEntry>& entries) override { sources_clipboard_ = entries; }
    void mark_sources_changed() override;
    PendingEdits& pending_edits() override;
    WriterHost* note_editor_host() override;

    // What the Sources tab's Copy put there last, for the designer to paste; not saved.
    const QList<SourcesClipboardEntry>& sources_clipboard() const { return sources_clipboard_; }

private:
    StudioContext& context_;
    WriterController& writer_;
    const OutlineEditor& outline_editor_;
    QList<SourcesClipboardEntry> sources_clipboard_;
};
