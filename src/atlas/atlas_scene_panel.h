// The panels that show what scenes say about an Atlas item, scene by scene in book order: its
// cards, the excerpts that mention it, or both together as its activity. Built a few scenes a
// turn, so a tag on every scene of a long book never holds the window: card columns go in blocks
// of scenes with layouts of their own, so a new scene lays out its block, not the thousand scenes
// before it; excerpts go in one list that measures each row once.
#pragma once

#include "atlas/atlas_panel.h"
#include "atlas/scene_findings_list.h"

#include <functional>
#include <memory>

class SlicedSteps;

class AtlasScenePanel : public AtlasPanel {
    Q_OBJECT
public:
    using CardTile = SceneFindingsList::CardTile;
    // Scenes a block holds: a multiple of the card columns a row of most widths fits.
    static constexpr int SCENES_PER_BLOCK = 24;

    // `kind`: Cards, Mentions or Activity; `findings`: the scenes in scope in book order (a scene
    // with nothing this kind shows is left off); `scoped`: whether an outliner scope narrowed them,
    // which the empty panel says.
    AtlasScenePanel(AtlasPanelKind kind, const QList<SceneFindings>& findings, bool scoped, CardTile card_tile,
                    QWidget* parent = nullptr);

    // Starts putting the scenes on the panel, a few a turn, from the next turn: polishing them
    // under the window's style sheet and measuring excerpts are the slow parts, so they wait
    // until the panel is laid out in its place.
    void placed() override;
    // True once every scene is on the panel.
    bool complete() const;
    // Puts every scene still waiting on the panel now.
    void complete_now();

signals:
    void completed();

private:
    // The layout the next card column goes in: the last block's, or a new block's when it is full.
    QLayout& _next_block();
    void _add_card_column(const SceneFindings& scene);

    AtlasPanelKind kind_;
    CardTile card_tile_;
    SlicedSteps* steps_ = nullptr;
    SceneFindingsList* list_ = nullptr;  // Mentions and Activity
    QLayout* block_ = nullptr;
    int scenes_in_block_ = 0;
};
