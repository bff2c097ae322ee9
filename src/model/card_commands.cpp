/*
 * Changes card lists and card fields in ways that can be undone. QUndoStack runs redo when a
 * command is pushed, so redo does the first change as well as later repeats. Commands on lists
 * name their containers and look the list up through card_list at each step, then find the card by
 * identity, since its position may have shifted. What redo really took out is remembered, and undo
 * puts back no more than that. Views are refreshed after the data has changed.
 */
#include "model/card_commands.h"

#include "model/structure_commands.h"

namespace {

// Rebuilds the planner's widgets of the touched containers, then the Writer's card panel when it
// shows one of them.
void refresh_card_views(CommandHost& host, const QList<CardContainer>& touched)
{
    host.planner_refresh().refresh_planner_for_containers(touched);
    // A move within one container names it twice in `touched`; distinct_containers lets its card
    // panel be refreshed once.
    for (const CardContainer& container : distinct_containers(touched))
        host.refresh_card_panel_for(container);
}

// Gives every tag an atlas item, so that a tag typed on a card can be linked at once; the items
// stay when the card change is undone.
void register_card_tags(Project& project, const QStringList& tags)
{
    // Empty tags are passed over, as they would otherwise be registered under an empty key.
    for (const QString& tag : tags)
        if (!tag.isEmpty())
            project.add_or_get_tag(tag);
}

}  // namespace

AddCardCommand::AddCardCommand(CommandHost& host, CardContainer container, std::shared_ptr<Card> card,
                               QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Add Card"), parent), host_(host), container_(std::move(container)),
      card_(std::move(card))
{
}

void AddCardCommand::redo()
{
    Project& project = host_.command_project();
    auto& list = card_list(project, container_);
    // Only the first redo finds -1. With three cards in the list it fixes the index at 3, and
    // later redos ask for 3 again whatever the length is by then.
    if (index_ < 0)
        index_ = list.size();
    insert_clamped(list, index_, card_);
    register_card_tags(project, card_->tags);
    refresh_card_views(host_, {container_});
}

void AddCardCommand::undo()
{
    // Searches for the card itself instead of using index_, because other changes may have moved
    // it within the list.
    take_by_identity(card_list(host_.command_project(), container_), card_);
    refresh_card_views(host_, {container_});
}

// The old fields are copied from the card here, so the command must be built before the card is
// changed. card_ has to stay declared before old_, which reads through it. An image argument left
// out is applied as "none" and clears that field.
EditCardCommand::EditCardCommand(CommandHost& host, std::shared_ptr<Card> card, const QString& new_text,
                                 const QStringList& new_tags, int new_theme, std::optional<int> new_icon,
                                 std::optional<QString> new_image_b64, std::optional<QString> new_image_name,
                                 std::optional<QString> new_thumb_b64, QUndoCommand* parent)
    : QUndoCommand(parent), host_(host), card_(std::move(card)),
      old_(_fields_of(*card_)), new_{new_text,
                                     new_tags,
                                     new_theme,
                                     new_icon,
                                     std::move(new_image_b64),
                                     std::move(new_image_name),
                                     std::move(new_thumb_b64)}
{
    register_card_tags(host_.command_project(), new_tags);
}

// The values are positional and must follow the order of the members of Fields.
EditCardCommand::Fields EditCardCommand::_fields_of(const Card& card)
{
    return {card.text, card.tags, card.theme, card.icon, card.image_b64, card.image_name, card.thumb_b64};
}

void EditCardCommand::redo() { _apply(new_); }

void EditCardCommand::undo() { _apply(old_); }

// Writes all seven fields into the same Card object, changed or not. The id is left alone, so the
// card keeps its identity through undo and redo.
void EditCardCommand::_apply(const Fields& fields)
{
    card_->text = fields.text;
    card_->tags = fields.tags;
    card_->theme = fields.theme;
    card_->icon = fields.icon;
    card_->image_b64 = fields.image_b64;
    card_->image_name = fields.image_name;
    card_->thumb_b64 = fields.thumb_b64;
    host_.planner_refresh().refresh_planner_for_card(card_);
}

// Members are initialised in the order they are declared: index_ must come after card_ and
// container_, because it is looked up with both.
DeleteCardCommand::DeleteCardCommand(CommandHost& host, std::shared_ptr<Card> card, CardContainer container,
                                     QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Delete Card"), parent), host_(host), card_(std::move(card)),
      container_(std::move(container)), index_(card_list(host_.command_project(), container_).indexOf(card_))
{
}

void DeleteCardCommand::redo()
{
    // A negative result means the card was not in the list; undo then puts nothing back.
    removed_ = take_by_identity(card_list(host_.command_project(), container_), card_) >= 0;
    refresh_card_views(host_, {container_});
}

void DeleteCardCommand::undo()
{
    // Only a card this command took out goes back, so a card removed by other means is never doubled.
    if (std::exchange(removed_, false))
        insert_clamped(card_list(host_.command_project(), container_), index_, card_);
    refresh_card_views(host_, {container_});
}

MoveCardCommand::MoveCardCommand(CommandHost& host, CardContainer source, CardContainer target,
                                 std::shared_ptr<Card> card, int new_index, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Move Card"), parent), host_(host), source_(std::move(source)),
      target_(std::move(target)), card_(std::move(card)),
      old_index_(card_list(host_.command_project(), source_).indexOf(card_)), new_index_(new_index)
{
}

void MoveCardCommand::redo()
{
    Project& project = host_.command_project();
    // The card leaves the source before it enters the target, so it is not in both lists at once.
    // If the source does not hold it, the target is left alone.
    moved_ = take_by_identity(card_list(project, source_), card_) >= 0;
    if (moved_)
        insert_clamped(card_list(project, target_),
                       gap_insert_index(same_container(source_, target_), old_index_, new_index_), card_);
    refresh_card_views(host_, {source_, target_});
}

void MoveCardCommand::undo()
{
    Project& project = host_.command_project();
    // The flag is cleared first, so the card is put back at most once per redo. It must also still
    // be in the target: if it has gone elsewhere, inserting it in the source would put it in two
    // lists.
    if (std::exchange(moved_, false) && take_by_identity(card_list(project, target_), card_) >= 0)
        insert_clamped(card_list(project, source_), old_index_, card_);
    refresh_card_views(host_, {source_, target_});
}

ClearCardsCommand::ClearCardsCommand(CommandHost& host, CardContainer container, bool to_loose_cards,
                                     const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), host_(host), container_(std::move(container)), to_loose_cards_(to_loose_cards)
{
}

// Emptying the loose cards must not hand them to themselves, or the cards just taken out would be
// appended straight back.
bool ClearCardsCommand::_hands_to_loose_cards() const
{
    return to_loose_cards_ && !same_container(container_, LOOSE_CARDS);
}

void ClearCardsCommand::redo()
{
    Project& project = host_.command_project();
    // Swaps the whole list for an empty one. taken_ shares ownership of the cards, so they stay
    // alive for undo even when no list holds them.
    taken_ = std::exchange(card_list(project, container_), {});
    if (_hands_to_loose_cards())
        project.uncategorized_cards.append(taken_);
    _refresh();
}

void ClearCardsCommand::undo()
{
    Project& project = host_.command_project();
    // Without a handover each taken card is restored. After one, removeOne both tests whether the
    // card is still loose and takes it out of there.
    QList<std::shared_ptr<Card>> restored;
    // A card that has left the loose cards since is wherever it went now; bringing it back too
    // would put it in two lists.
    for (const auto& card : std::exchange(taken_, {}))
        if (!_hands_to_loose_cards() || project.uncategorized_cards.removeOne(card))
            restored.append(card);
    auto& list = card_list(project, container_);
    // Restored cards go in front of those added since: with A and B taken and C added later, the
    // list becomes A, B, C.
    list = restored + list;
    _refresh();
}

void ClearCardsCommand::_refresh()
{
    // Tests the flag rather than _hands_to_loose_cards(): when the loose cards themselves are
    // emptied, both entries name the same container.
    if (to_loose_cards_)
        refresh_card_views(host_, {container_, LOOSE_CARDS});
    else
        refresh_card_views(host_, {container_});
}

EmptyCardsCommand::EmptyCardsCommand(CommandHost& host, CardContainer container, QUndoCommand* parent)
    : ClearCardsCommand(host, std::move(container), true, QStringLiteral("Empty Cards"), parent)
{
}

// With no handover, undo gets the cards back from taken_ alone.
DeleteCardsCommand::DeleteCardsCommand(CommandHost& host, CardContainer container, QUndoCommand* parent)
    : ClearCardsCommand(host, std::move(container), false, QStringLiteral("Delete Cards"), parent)
{
}
