// What quick capture needs of the window beyond what the Sources tab needs: the outliner's current
// object, the Sources tab itself when it is built, the book editor's inserts when the Writer shows
// a scene in Book mode, and the Writer's compass.
#pragma once

#include <QString>

class GalleryHost;
class GalleryWidget;
class InsertsController;

class RozodezHost {
public:
    virtual ~RozodezHost() = default;

    // The project's folders, the outliner, the settings and the note editor's Writer.
    virtual GalleryHost& sources_host() = 0;
    // The id of the outliner's current object, which a new item links to; empty when nothing is
    // current or it has no id (never an ancestor's).
    virtual QString outliner_current_id() const = 0;
    // None while the Sources tab's placeholder stands in for it.
    virtual GalleryWidget* built_sources_tab() = 0;
    // None unless the Writer tab is current, in Book mode, with a scene loaded.
    virtual InsertsController* shown_book_inserts() = 0;
    virtual void rebuild_compass() = 0;
};
