// What the Atlas tab needs of the window it lives in beyond the shared services: the views that
// show tags follow a rename, and the Sources tab follows pictures added to its folders.
#pragma once

class AtlasHost {
public:
    virtual ~AtlasHost() = default;

    // A tag was renamed on cards and strip filters: the planner refreshes in full, the Timeline
    // when it is built.
    virtual void atlas_tag_renamed() = 0;
    // A profile picture went into the Sources: the Sources tab, when built, lists its folders again.
    virtual void atlas_pictures_added() = 0;
};
