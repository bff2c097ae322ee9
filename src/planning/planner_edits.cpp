// The planner's edits: card moves and deletes, Add Stack, and the add, rename and delete of scenes
// and chapters, which go through the outliner's commands so that the tree and the project agree.
#include "planning/planner_host.h"

#include "model/card_commands.h"
#include "model/story_walk.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "planning/add_stack_dialog.h"
#include "planning/chapter_scenes_container.h"
#include "planning/move_cards_command.h"
#include "planning/planner_drag.h"
#include "planning/planner_lookups.h"
#include "planning/planning_log.h"
#include "planning/scene_box.h"
#include "planning/work_box_commands.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "session/studio_context.h"

#include <QUndoStack>

#include <functional>

namespace {

// Has to outlast the zero-delay turn in which the project and the board take in the new scene, as
// the rename needs the scene's box to exist.
constexpr int RENAME_NEW_SCENE_DELAY_MS = 50;

}  // namespace

// Resolves the ids in the order given, skipping those that name no card in the project, and moves
// the rest with one command, so one undo takes the whole group back. With no card found, nothing
// is pushed.
void PlannerHost::move_multiple_cards(const QStringList& card_ids, const CardContainer& target_container,
                                      int target_insert_idx)
{
    QList<std::shared_ptr<Card>> cards;
    for (const QString& id : card_ids)
        if (const FoundCard found = find_card_by_id(project(), id))
            cards.append(found.card);
    if (cards.isEmpty())
        return;
    undo_stack().push(new MoveCardsCommand(commands(), cards, target_container, target_insert_idx));
}

bool PlannerHost::drop_cards(const QMimeData& mime, const CardContainer& target, int slot)
{
    // The list is tried first because card_drag_data writes a single id into a multi-card drag
    // too; the other order would move one card and leave the rest behind.
    if (const std::optional<QStringList> ids = _extract_multi_card_ids(mime)) {
        move_multiple_cards(*ids, target, slot);
        return true;
    }
    const QString id = dragged_card_id(mime);
    if (id.isEmpty())
        return false;
    // Card drop sites accept any plain text, so the id may be text that names no card. The false
    // returned for it tells the caller that nothing was dropped.
    const FoundCard found = find_card_by_id(project(), id);
    if (!found)
        return false;
    undo_stack().push(new MoveCardCommand(commands(), found.container, target, found.card, slot));
    return true;
}

// Deletes the cards in one undo step. Each card's container is looked up just before its own
// command is pushed, and a card that is no longer in the project is skipped.
void PlannerHost::delete_cards_by_objects(const QList<std::shared_ptr<Card>>& cards)
{
    if (cards.isEmpty())
        return;
    {
        // The guard lives to the end of the inner block, past endMacro(), so the whole macro runs
        // under one suspension and the selection is cleared after it has ended.
        const auto scope = commands().planner_refresh().suspend_planner_refresh();
        undo_stack().beginMacro(
            QStringLiteral("Delete %1 %2").arg(cards.size()).arg(cards.size() > 1 ? "cards" : "card"));
        for (const auto& card : cards)
            if (const FoundCard found = find_card_by_id(project(), card->id))
                undo_stack().push(new DeleteCardCommand(commands(), found.card, found.container));
        undo_stack().endMacro();
    }
    planner_clear_selection();
}

// One object is asked about by name, several by count: three scenes give "these 3 scenes", the
// plural being the lower-case label plus "s".
QString PlannerHost::_delete_question(const QList<StoryObject>& objs, const QString& label) const
{
    if (objs.size() == 1)
        return tr("Are you sure you want to delete this %1?\n\n\"%2\"").arg(label.toLower(), story_name(objs.first()));
    return tr("Are you sure you want to delete these %1 %2s?").arg(objs.size()).arg(label.toLower());
}

// Takes its label from the first object, so the list is expected to hold objects of one level. The
// question comes before the macro is opened, so answering No leaves the undo stack untouched.
void PlannerHost::planner_delete_objs(const QList<StoryObject>& objs, bool confirm)
{
    OutlinerModel& model = context_.outliner_model();
    if (objs.isEmpty())
        return;
    const QString label = this->label(_level_of_model(objs.first()));
    const QString title = tr("Delete %1").arg(label) + (objs.size() > 1 ? QStringLiteral("s") : QString());
    if (confirm
        && prompts().question(window_.planner_dialog_parent(), title, _delete_question(objs, label),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    {
        const auto scope = commands().planner_refresh().suspend_planner_refresh();
        undo_stack().beginMacro(title);
        // Rows are looked up one at a time: each deletion moves the rows after it.
        for (const StoryObject& object : objs)
            if (const QModelIndex row = _outliner_index_for_obj(object); row.isValid())
                undo_stack().push(new DeleteItemCommand(model, row, OutlineSync::Once));
        undo_stack().endMacro();
    }
    planner_clear_selection();
}

// The row is looked up before the question, so an object the outliner doesn't hold is passed over
// without a prompt. A single command needs no macro.
void PlannerHost::planner_delete_obj(const StoryObject& obj, bool confirm)
{
    OutlinerModel& model = context_.outliner_model();
    const QModelIndex row = _outliner_index_for_obj(obj);
    if (!row.isValid())
        return;
    const QString label = this->label(_level_of_model(obj));
    if (confirm
        && prompts().question(window_.planner_dialog_parent(), tr("Delete %1").arg(label),
                              _delete_question({obj}, label), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    undo_stack().push(new DeleteItemCommand(model, row, OutlineSync::Once));
}

void PlannerHost::planner_rename_obj(const StoryObject& obj)
{
    OutlinerModel& model = context_.outliner_model();
    const QModelIndex row = _outliner_index_for_obj(obj);
    if (!row.isValid())
        return;
    QStandardItem* item = model.itemFromIndex(row);
    const std::optional<QString> name =
        prompts().text_input(window_.planner_dialog_parent(), tr("Rename"), tr("New name:"), item->text());
    // The trimmed name is what is compared and stored: entering "Opening " for an item called
    // "Opening" makes no undo step, and neither does a blank name or a cancelled prompt.
    if (!name || name->trimmed().isEmpty() || name->trimmed() == item->text())
        return;
    undo_stack().push(new RenameItemCommand(*item, name->trimmed(), OutlineSync::Once));
}

// Appends a scene through the outliner and returns it, or null when the chapter has no row there.
// With `focus_for_rename`, its box opens for renaming a moment later.
std::shared_ptr<Scene> PlannerHost::planner_add_scene_to_chapter(const std::shared_ptr<Chapter>& chapter,
                                                                 const QString& name, bool focus_for_rename)
{
    OutlinerModel& model = context_.outliner_model();
    const QModelIndex row = _outliner_index_for_obj(chapter);
    if (!row.isValid())
        return nullptr;
    const QString scene_name = name.isEmpty() ? QStringLiteral("Untitled ") + label(QStringLiteral("Scene")) : name;
    // The row is the scene count, which means the end: a chapter with three scenes gets the new
    // one at row 3.
    auto* command = new InsertItemCommand(model, row, int(chapter->scenes.size()), QStringLiteral("Scene"), scene_name,
                                          OutlineSync::Once);
    undo_stack().push(command);
    // push() runs the command at once, so its `obj` is read after the insertion; the undo stack
    // owns the command from then on. get_if gives null if `obj` holds another type.
    const auto* inserted = std::get_if<std::shared_ptr<Scene>>(&command->obj);
    const std::shared_ptr<Scene> scene = inserted ? *inserted : nullptr;
    // The project follows the outliner at the next turn of the event loop, and the board with it.
    if (scene && focus_for_rename)
        ClockTimer::single_shot(RENAME_NEW_SCENE_DELAY_MS, this, [this, scene] { _begin_rename_of_new_scene(scene); });
    return scene;
}

// Does nothing when there is no tab, no built container showing the scene, or no box for it by the
// time the timer fires. The box is matched by the scene object itself, not by its id.
void PlannerHost::_begin_rename_of_new_scene(const std::shared_ptr<Scene>& scene)
{
    if (!tab_)
        return;
    if (ChapterScenesContainer* container = tab_->_built_container_showing(scene))
        for (SceneBox* box : container->scene_boxes())
            if (box->scene == scene) {
                box->_begin_inline_rename();
                return;
            }
}

std::shared_ptr<Chapter> PlannerHost::planner_add_chapter_to_act(const std::shared_ptr<Act>& act, const QString& name,
                                                                 std::optional<int> insert_index)
{
    OutlinerModel& model = context_.outliner_model();
    const QModelIndex row = _outliner_index_for_obj(act);
    if (!row.isValid())
        return nullptr;
    const QString chapter_name = name.isEmpty() ? QStringLiteral("Untitled ") + label(QStringLiteral("Chapter")) : name;
    const int count = int(act->chapters.size());
    // In an act with three chapters, an index of 7 becomes 3 and -1 becomes 0; no index means 3,
    // the end.
    const int position = insert_index ? std::clamp(*insert_index, 0, count) : count;
    auto* command =
        new InsertItemCommand(model, row, position, QStringLiteral("Chapter"), chapter_name, OutlineSync::Once);
    undo_stack().push(command);
    const auto* inserted = std::get_if<std::shared_ptr<Chapter>>(&command->obj);
    return inserted ? *inserted : nullptr;
}

// Picks the last act of the first book that has acts; null when no book has one.
std::shared_ptr<Act> PlannerHost::planner_default_act_for_new_chapter() const
{
    for (const auto& book : project().books)
        if (!book->acts.isEmpty())
            return book->acts.last();
    return nullptr;
}

std::shared_ptr<Chapter> PlannerHost::planner_default_chapter_for_new_scene() const
{
    // Stays null when no act visited has chapters. Acts without chapters leave it as it was, and
    // the visitor's return value tells the walk whether one has been found.
    std::shared_ptr<Chapter> chapter;
    for_each_act(project().books, [&chapter](const auto&, const auto& act) {
        if (!act->chapters.isEmpty())
            chapter = act->chapters.last();
        return chapter != nullptr;
    });
    return chapter;
}

void PlannerHost::add_stack()
{
    // The try block takes in add_stack_from() as well as the dialog, so an exception from either
    // is logged and shown here instead of reaching the event loop.
    try {
        AddStackDialog dialog(window_.planner_last_theme(), window_.planner_dialog_parent());
        if (prompts().exec_dialog(dialog) == QDialog::Accepted)
            add_stack_from(dialog.request());
    } catch (const std::exception& e) {
        qCCritical(lcPlanning).noquote() << "Error in add_stack:" << e.what();
        prompts().warning(window_.planner_dialog_parent(), tr("Error"),
                          tr("Failed to open Add Stack dialog: ") + QString::fromUtf8(e.what()));
    }
}

// Builds a box and its cards as one undo step. A blank name or text without a single non-blank
// line returns false before anything is changed.
bool PlannerHost::add_stack_from(const StackRequest& request)
{
    const QString name = request.box_name.trimmed();
    if (name.isEmpty()) {
        qCWarning(lcPlanning) << "No box name provided";
        return false;
    }
    // Trimming drops blank lines at both ends before the numbering: "\nA\n\nB\n" becomes A, an
    // empty line and B, so the cards are numbered 1 and 3. A named copy is needed because
    // replace() edits in place.
    QString text = request.lines.trimmed();
    const QStringList lines = text.replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    const auto blank = [](const QString& line) { return line.trimmed().isEmpty(); };
    // Empty text still splits into one empty line, which is blank and so is rejected here too.
    if (std::all_of(lines.cbegin(), lines.cend(), blank)) {
        qCWarning(lcPlanning) << "No valid card text provided";
        return false;
    }
    // Stored through the returned reference, so the next dialog starts from this theme. It is set
    // outside the macro, so undoing the stack doesn't bring the earlier theme back.
    window_.planner_last_theme() = request.theme;
    const auto box = std::make_shared<WorkBox>(name);
    {
        const auto scope = commands().planner_refresh().suspend_planner_refresh();
        undo_stack().beginMacro(QStringLiteral("Add stack '%1'").arg(name));
        // The box goes in before the cards that are added to it; undo runs the macro backwards and
        // takes the cards out first.
        undo_stack().push(new AddWorkBoxCommand(commands(), box));
        // A blank line makes no card but uses up its number.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!blank(lines[i]))
                undo_stack().push(
                    new AddCardCommand(commands(), box,
                                       std::make_shared<Card>(stack_card_text(lines[i], int(i) + 1, request),
                                                              request.tags, request.theme, request.icon)));
        undo_stack().endMacro();
    }
    qCDebug(lcPlanning).noquote() << "Added stack" << name << "with"
                                  << std::count_if(lines.cbegin(), lines.cend(), std::not_fn(blank)) << "cards";
    return true;
}
