// One card moved on the Timeline tab, as an undo step: where the card was and where it went (its
// container and index, lane, column and tags), and the sticky lanes of the card before and after.
// The move is already made when the command is pushed; the tab pushes one per moved card inside
// one macro.
#pragma once

#include "model/command_host.h"
#include "timeline/timeline_lanes.h"

#include <QPointer>
#include <QUndoCommand>

class TimelineWidget;

// Where a card is: its container (none when it is in no list), its index there, its lane, its
// column and its tags.
struct CardPlace {
    std::optional<CardContainer> container;
    int index = -1;
    int lane = 0;
    std::optional<int> temp_scene;
    QStringList tags;

    static CardPlace of(const Project& project, const Card& card, const std::shared_ptr<Card>& held);
};

struct StickyChange {
    StickyKey key;
    std::optional<int> before;
    std::optional<int> after;
};

// The changes of one card's entries between two copies of the sticky lanes.
QList<StickyChange> sticky_changes_of(const QString& card_id, const StickyLanes& before, const StickyLanes& after);

class TimelineMoveCommand final : public QUndoCommand {
public:
    TimelineMoveCommand(CommandHost& host, TimelineWidget* timeline, std::shared_ptr<Card> card, CardPlace before,
                        CardPlace after, QList<StickyChange> sticky_changes, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    void _apply(const CardPlace& place, bool after);

    CommandHost& host_;
    QPointer<TimelineWidget> timeline_;  // the tab may be gone by the time the step is undone
    const std::shared_ptr<Card> card_;
    const CardPlace before_;
    const CardPlace after_;
    const QList<StickyChange> sticky_changes_;
    bool first_redo_ = true;
};
