// Quick capture's way into the window: the Sources tab's host, the Sources page once built, the
// book editor's inserts while the Writer tab shows a scene in Book mode, and the compass.
#pragma once

#include "atlas/rozodez_host.h"

class CompassController;
class GalleryAdapter;
class MainWindow;

class RozodezAdapter : public RozodezHost {
public:
    RozodezAdapter(MainWindow& window, GalleryAdapter& sources, CompassController& compass)
        : window_(window), sources_(sources), compass_(compass)
    {
    }

    GalleryHost& sources_host() override;
    QString outliner_current_id() const override;
    GalleryWidget* built_sources_tab() override;
    InsertsController* shown_book_inserts() override;
    void rebuild_compass() override;

private:
    MainWindow& window_;
    GalleryAdapter& sources_;
    CompassController& compass_;
};
