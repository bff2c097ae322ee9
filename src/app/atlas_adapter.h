// The Atlas tab's way into the window: the views that follow a tag renamed in the Atlas, the
// Sources tab that lists the pictures the Atlas adds and shows the items its profiles list, and
// the card editor and undo commands behind the profile's cards.
#pragma once

#include "atlas/atlas_host.h"

class MainWindow;

class AtlasAdapter : public AtlasHost {
public:
    explicit AtlasAdapter(MainWindow& window) : window_(window) {}

    void atlas_tag_renamed() override;
    void atlas_pictures_added() override;
    CommandHost& command_host() override;
    void atlas_edit_card(const std::shared_ptr<Card>& card, QWidget* anchor) override;
    void atlas_open_source(const QString& folder, const QString& item_id) override;
    SourceThumbnailCache* atlas_source_thumbnails() override;

private:
    MainWindow& window_;
};
