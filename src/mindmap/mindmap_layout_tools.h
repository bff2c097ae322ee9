// The layout tools of the Bubbles tab: Auto-Arrange All, Tidy Branch, Arrange Cards, Stack Cards,
// Relax All and Relax Selected, and the re-seating of cards that moved to another scene. Each tool
// takes a snapshot of the canvas, computes every target place from it before anything moves,
// pushes one undo step of all the moves and then animates the nodes there. A tool started while an
// earlier one still animates first lands that one's nodes at their targets. Auto-Arrange and the
// Relax tools, slow on a large map, compute on a worker thread.
#pragma once

#include "mindmap/layout_job_runner.h"
#include "mindmap/mindmap_layout.h"
#include "mindmap/mindmap_snapshot.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class MindmapTab;
class StoryNode;

// Auto-Arrange All's target for every bubble and card, and how many crossings it left.
RefinedLayout auto_arranged_places(const MapSnapshot& map);
// The places of a map that has none yet: Auto-Arrange's layout with every scene's card grid.
PositionMap first_places(MapSnapshot map);
// The Relax tools' moves at `strength`: the visible non-root nodes (only `movable` ones, if given)
// that move at least 1.
PositionMap relaxed_moves(const MapSnapshot& map, double strength, const std::optional<QSet<int>>& movable);

class MindmapLayoutTools {
    Q_DECLARE_TR_FUNCTIONS(MindmapLayoutTools)
public:
    // The Relax tools' strength, from 0 to 1.
    static constexpr double ARRANGE_STRENGTH = 0.6;

    explicit MindmapLayoutTools(MindmapTab& tab);

    // Where the tools computing off the GUI thread run; tell it of every edit and rebuild.
    LayoutJobRunner& runner() { return runner_; }

    void auto_arrange_all();
    void tidy_subtree_of_selected();
    void arrange_cards_for_selection();
    void align_selected_cards_column();
    void arrange_canvas(std::optional<double> strength = std::nullopt);
    void arrange_selected(std::optional<double> strength = std::nullopt);
    // Cards whose stored scene is not the one they stand under now get that scene's grid afresh.
    void _reseat_orphaned_cards();

    // The canvas as plain geometry, with the node behind each record.
    struct CanvasSnapshot {
        MapSnapshot map;
        QList<StoryNode*> nodes;
        int index_of(const StoryNode* node) const { return int(nodes.indexOf(node)); }
    };
    CanvasSnapshot snapshot() const;
    // The trees of `roots` only, as they stand.
    static CanvasSnapshot snapshot_of(const QList<StoryNode*>& roots);

    // Moves every node with a target at least 1 away there over `duration_ms`. With an undo text,
    // one undo step of all the moves is pushed first; without one, the targets are stored when the
    // nodes arrive. Then `done_message` shows.
    void _animate_to_positions(const CanvasSnapshot& snapshot, const PositionMap& positions, int duration_ms,
                               const QString& done_message, const QString& undo_text = {});

private:
    void _start_auto_arrange();
    void _start_relax(bool selected_only, double strength);
    QList<int> _selected_indices(const CanvasSnapshot& snapshot, const std::function<bool(int)>& keep) const;
    // The card grids of the scenes, found with the scenes put at their new structural places.
    void _relax(bool selected_only, std::optional<double> strength);
    QString _scene_label() const;

    MindmapTab& tab_;
    LayoutJobRunner runner_;
};
