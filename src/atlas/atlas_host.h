// What the Atlas tab needs of the window it lives in beyond the shared services: the views that
// show tags follow a rename, the Sources tab follows pictures added to its folders and shows the
// items the profile lists, and the card editor and the undo commands serve the profile's cards.
#pragma once

#include <QString>

#include <memory>

class CommandHost;
class QWidget;
class SourceThumbnailCache;
struct Card;

class AtlasHost {
public:
    virtual ~AtlasHost() = default;

    // A tag was renamed on cards and strip filters: the planner refreshes in full, the Timeline
    // when it is built.
    virtual void atlas_tag_renamed() = 0;
    // A profile picture went into the Sources: the Sources tab, when built, lists its folders again.
    virtual void atlas_pictures_added() = 0;

    // The undo commands' way into the window, for the Atlas's one undoable edit: deleting a card.
    virtual CommandHost& command_host() = 0;
    // The card editor, centred over `anchor`; returns once the writer closed it.
    virtual void atlas_edit_card(const std::shared_ptr<Card>& card, QWidget* anchor) = 0;
    // Makes the Sources tab current and, once it is built, shows the folder's item there.
    virtual void atlas_open_source(const QString& folder, const QString& item_id) = 0;
    // The Sources tab's thumbnails of notes and tables; none while that tab is not built.
    virtual SourceThumbnailCache* atlas_source_thumbnails() = 0;
};
