// The Atlas tab's way into the window: the views that follow a tag renamed in the Atlas, and the
// Sources tab that lists the pictures the Atlas adds.
#pragma once

#include "atlas/atlas_host.h"

class MainWindow;

class AtlasAdapter : public AtlasHost {
public:
    explicit AtlasAdapter(MainWindow& window) : window_(window) {}

    void atlas_tag_renamed() override;
    void atlas_pictures_added() override;

private:
    MainWindow& window_;
};
