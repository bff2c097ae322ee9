// One undo step that moves several cards to one place: they end up next to each other, in the
// order given, at the slot the user dropped them on, wherever each one came from.
#pragma once

#include "model/card_commands.h"

#include <vector>

class MoveCardsCommand final : public QUndoCommand {
public:
    // `slot` is a gap in the target list as it is before any card leaves it.
    MoveCardsCommand(CommandHost& host, QList<std::shared_ptr<Card>> cards, CardContainer target, int slot,
                     QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const QList<std::shared_ptr<Card>> cards_;
    const CardContainer target_;
    const int slot_;
    // One move per card, made by the first redo from where each card was at that moment.
    std::vector<std::unique_ptr<MoveCardCommand>> moves_;
    bool moves_made_ = false;
};
