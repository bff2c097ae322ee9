/*
 * Runs the card dialog for adding and editing, and turns an accepted result into an undoable
 * command. The constructor hands these operations to the planner host as callbacks, so code that
 * holds the host can start them without this class. Both paths go through _run, which yields
 * fields only for an accepted dialog with text, then push a command on the host's undo stack. The
 * window is told of the change after the push, because the views must read the cards as the
 * command left them.
 */
#include "planning/card_operations.h"

#include "model/card_commands.h"
#include "outline/outliner_model.h"
#include "planning/card_dialog.h"
#include "planning/planner_host.h"
#include "platform/prompts.h"
#include "session/studio_context.h"

#include <QItemSelectionModel>
#include <QUndoStack>

namespace {

// The tags without empty ones and repeats, first seen kept.
QString tags_field_text(const QStringList& tags)
{
    // For example, the tags b, an empty one, a, and b again become the text "b, a".
    QStringList distinct;
    for (const QString& tag : tags)
        if (!tag.isEmpty() && !distinct.contains(tag))
            distinct.append(tag);
    return distinct.join(QStringLiteral(", "));
}

}  // namespace

CardOperations::CardOperations(PlannerHost& planner, QObject* parent) : QObject(parent), planner_(planner)
{
    // The callbacks capture this object, so the host may call them only as long as it lives.
    planner_.add_card = [this](const CardContainer& container) { add_card(container); };
    planner_.add_card_with_tags = [this](const CardContainer& container, const QStringList& tags) {
        add_card(container, tags);
    };
    planner_.edit_card = [this](const std::shared_ptr<Card>& card, QWidget* anchor) { edit_card(card, anchor); };
}

std::shared_ptr<Scene> CardOperations::_selected_outliner_scene() const
{
    const QModelIndexList selected = planner_.context().outliner_selection().selectedIndexes();
    if (selected.isEmpty())
        return nullptr;
    const OutlineObject object = OutlinerModel::object_at(selected.first());
    // get_if returns a pointer into object, which is why object is a named local that lives until
    // the return.
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object);
    return scene ? *scene : nullptr;
}

CardContainer CardOperations::_default_target() const
{
    if (std::shared_ptr<Scene> scene = _selected_outliner_scene())
        return scene;
    if (std::shared_ptr<Scene> scene = planner_.window().writer_current_scene())
        return scene;
    return LOOSE_CARDS;
}

std::optional<CardFields> CardOperations::_run(CardDialog& dialog) const
{
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    CardFields fields = dialog.fields();
    if (fields.text.isEmpty())
        return std::nullopt;
    // Reached only past both early returns, so a cancelled dialog or one without text leaves the
    // remembered theme alone.
    planner_.window().planner_last_theme() = fields.theme;
    return fields;
}

void CardOperations::add_card(const std::optional<CardContainer>& container, const QStringList& prefill_tags)
{
    PlannerWindow& window = planner_.window();
    const CardContainer target = container ? *container : _default_target();
    CardDialog dialog(CardDialog::Purpose::Add, {},
                      {tags_field_text(prefill_tags), std::nullopt, window.planner_last_theme()},
                      window.planner_dialog_parent());
    const std::optional<CardFields> fields = _run(dialog);
    if (!fields)
        return;
    // The undo stack takes ownership of the command and runs its redo inside push, so the atlas is
    // told only after the command has done its work.
    planner_.undo_stack().push(new AddCardCommand(
        planner_.commands(), target, std::make_shared<Card>(fields->text, fields->tags, fields->theme, fields->icon)));
    window.atlas_cards_changed();
}

void CardOperations::on_add_card_to_selected_scene()
{
    if (std::shared_ptr<Scene> scene = _selected_outliner_scene()) {
        // The scene is passed explicitly, so add_card does not fall back to the Writer's scene or
        // the loose cards here.
        add_card(CardContainer(scene));
        return;
    }
    const QString label = planner_.label(QStringLiteral("Scene")).toLower();
    prompts().information(planner_.window().planner_dialog_parent(), tr("Select a %1").arg(label),
                          tr("Please select a %1 to add a card.").arg(label));
}

bool CardOperations::_is_in_project(const std::shared_ptr<Card>& card) const
{
    return find_card_container(planner_.project(), card).has_value();
}

void CardOperations::edit_card(const std::shared_ptr<Card>& card, QWidget* anchor)
{
    // A card deleted meanwhile has no place its edit could be saved to.
    if (!card || !_is_in_project(card))
        return;
    PlannerWindow& window = planner_.window();
    CardDialog dialog(CardDialog::Purpose::Edit, card->text,
                      {card->tags.join(QStringLiteral(", ")), card->icon, card->theme}, window.planner_dialog_parent());
    if (anchor)
        dialog.centre_over(*anchor);
    const std::optional<CardFields> fields = _run(dialog);
    if (!fields || !_is_in_project(card))
        return;
    // Compared before the push, since push runs the command at once and the card could then
    // already hold the new tags.
    const bool tags_changed = fields->tags != card->tags;
    // The dialog's fields carry no picture data, so the card's present image and thumbnail are
    // passed through unchanged.
    planner_.undo_stack().push(new EditCardCommand(planner_.commands(), card, fields->text, fields->tags, fields->theme,
                                                   fields->icon, card->image_b64, card->image_name, card->thumb_b64));
    // The command brought the card's own box up to date. The whole board changes only when the
    // card may enter or leave a filter's view, or brings tags the filter rows must offer; else the
    // other views that show the card follow the edit on their own.
    if (tags_changed || planner_.is_filtering())
        planner_.commands().planner_refresh().refresh_planner();
    else
        window.planner_refreshed();
    window.atlas_cards_changed();
}

#include "moc_card_operations.cpp"
