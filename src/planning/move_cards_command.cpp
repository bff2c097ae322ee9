#include "planning/move_cards_command.h"

MoveCardsCommand::MoveCardsCommand(CommandHost& host, QList<std::shared_ptr<Card>> cards, CardContainer target,
                                   int slot, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Move Cards"), parent), host_(host), cards_(std::move(cards)),
      target_(std::move(target)), slot_(slot)
{
}

void MoveCardsCommand::redo()
{
    if (std::exchange(moves_made_, true)) {
        for (const auto& move : moves_)
            move->redo();
        return;
    }
    Project& project = host_.command_project();
    int slot = slot_;
    for (const auto& card : cards_) {
        const std::optional<CardContainer> source = find_card_container(project, card);
        if (!source)
            continue;
        // A card taken from the target list before the slot shifts the slot down by one, which
        // the move itself accounts for; the next card then goes to the same slot, after it.
        const bool from_before_slot =
            same_container(*source, target_) && card_list(project, target_).indexOf(card) < slot;
        moves_.push_back(std::make_unique<MoveCardCommand>(host_, *source, target_, card, slot));
        moves_.back()->redo();
        if (!from_before_slot)
            ++slot;
    }
}

void MoveCardsCommand::undo()
{
    for (auto move = moves_.rbegin(); move != moves_.rend(); ++move)
        (*move)->undo();
}
