/*
 * Applies merges and splits of scenes and their containers to the story model, and reverses them,
 * as commands on Qt's undo stack. A redo or undo first has the Writer's editors write their text
 * to the model, then changes texts, comments, names or child lists, and last records the resulting
 * texts and has the editors follow. That record is what the next run compares with, so the order
 * of the three steps matters. The commands hold shared pointers to the objects they move, so a
 * scene or container taken out of the story stays alive for a later redo.
 */
#include "writer/writer_struct_commands.h"

#include "model/command_host.h"
#include "model/comment_split.h"
#include "model/project.h"
#include "planning/merge_split_commands.h"
#include "platform/guarded.h"
#include "writer/writer_controller.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStructCommands, "writer.structure")

namespace {

// The object is const but the pointer it holds leads to a mutable story object, so the rename
// shows wherever that object is shared. A Card or an empty object is left as it is.
void rename_story_object(const StoryObject& object, const QString& name)
{
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (!std::is_same_v<Held, std::monostate> && !std::is_same_v<Held, std::shared_ptr<Card>>)
                held->name = name;
        },
        object);
}

// Every scene under a story object, in order; a scene is its own.
QList<std::shared_ptr<Scene>> scenes_under(const StoryObject& object)
{
    // This ends the recursion; a container joins its children's lists depth first, so an act with
    // chapters of two and one scenes gives three scenes in reading order. A Card gives an empty
    // list.
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return {*scene};
    QList<std::shared_ptr<Scene>> scenes;
    if (!std::holds_alternative<std::shared_ptr<Card>>(object))
        for (const StoryObject& child : _children_attr_of(object))
            scenes += scenes_under(child);
    return scenes;
}

}  // namespace

// Both functions hold their own copy of `parent`, and with it the shared pointer inside, so the
// list stays usable for as long as a command keeps it.
ChildList child_list_of(const StoryObject& parent)
{
    return {[parent] { return _children_attr_of(parent); },
            [parent](const QList<StoryObject>& children) { set_children_of(parent, children); }};
}

// Holds the project by reference, so the project must outlive the returned list and any command
// that stores it.
ChildList books_list_of(Project& project)
{
    return {[&project] {
                QList<StoryObject> books;
                for (const std::shared_ptr<Book>& book : project.books)
                    books.append(book);
                return books;
            },
            [&project](const QList<StoryObject>& children) {
                project.books.clear();
                // The project's list is typed, so the generic children are unpacked one by one and
                // anything that is not a book is dropped.
                for (const StoryObject& child : children)
                    if (const auto* book = std::get_if<std::shared_ptr<Book>>(&child))
                        project.books.append(*book);
            }};
}

// ---- Shared steps ----

WriterStructCommand::WriterStructCommand(WriterController& writer, CommandHost& host, const QString& text)
    : QUndoCommand(text), writer_(writer), host_(host)
{
}

// Slots count from 1. The order is fixed by scene, then slot, then book before screenplay, so two
// lists from the same scenes can be compared directly.
QStringList WriterStructCommand::_texts_of(const QList<std::shared_ptr<Scene>>& scenes)
{
    QStringList texts;
    for (const std::shared_ptr<Scene>& scene : scenes)
        for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
            texts << scene->book_versions[slot] << scene->screenplay_versions[slot];
    return texts;
}

bool WriterStructCommand::_write_back_editors(const QList<std::shared_ptr<Scene>>& changed)
{
    // Must come before the comparison: words still only in an editor would otherwise not be in the
    // model and the change would go unnoticed.
    guarded(lcStructCommands(), "Writing the editors back failed", [this] { writer_.write_back_all_editors(); });
    // The record is empty before the first redo, so that run passes. It also stays empty for
    // commands that name no changed scenes, which therefore get true every time.
    if (texts_left_.isEmpty() || _texts_of(changed) == texts_left_)
        return true;
    // QUndoStack deletes an obsolete command once its redo or undo returns, so callers must return
    // without touching the model.
    setObsolete(true);
    writer_.show_status_message(
        QObject::tr("“%1” was not undone or redone: the text has changed since.").arg(text()), 3500);
    return false;
}

void WriterStructCommand::_refresh_structure(const QList<std::shared_ptr<Scene>>& changed,
                                             const std::shared_ptr<Scene>& fallback, bool rebuild_views)
{
    // Recorded after the model change on redo and undo alike, so the next run in the other
    // direction compares with the state this one left.
    texts_left_ = _texts_of(changed);
    if (rebuild_views)
        refresh_story_views(host_, text(), true);
    guarded(lcStructCommands(), "The Writer could not follow the change",
            [&] { writer_.follow_structure_change(changed, fallback); });
}

// ---- Merge ----

MergeAdjacentCmd::MergeAdjacentCmd(WriterController& writer, CommandHost& host, StoryObject survivor,
                                   StoryObject consumed, StoryObject parent, const QString& new_name)
    : WriterStructCommand(writer, host, QStringLiteral("Merge")), survivor_(std::move(survivor)),
      consumed_(std::move(consumed)), scenes_(scenes_under(survivor_) + scenes_under(consumed_)),
      merge_(std::make_unique<MergeBubblesCmd>(host, survivor_, QList<StoryObject>{consumed_}, std::move(parent))),
      old_name_(story_name(survivor_)), new_name_(new_name != old_name_ ? new_name : QString())
{
}

// Defined here because the header only declares MergeBubblesCmd, and the unique_ptr needs the
// complete type to delete it.
MergeAdjacentCmd::~MergeAdjacentCmd() = default;

void MergeAdjacentCmd::redo()
{
    if (!_write_back_editors(scenes_))
        return;
    // The constructor leaves `new_name_` empty when the name given equals the old one. The rename
    // precedes the merge, so whatever the merge reads from the survivor already has the new name.
    if (!new_name_.isEmpty())
        rename_story_object(survivor_, new_name_);
    merge_->redo();
    // `value(0)` gives a null pointer when neither side holds a scene, where indexing would fail.
    _refresh_structure(scenes_, scenes_.value(0), false);
}

void MergeAdjacentCmd::undo()
{
    if (!_write_back_editors(scenes_))
        return;
    if (!new_name_.isEmpty())
        rename_story_object(survivor_, old_name_);
    // Works from what `merge_` keeps from its own redo, so the same MergeBubblesCmd object has to
    // serve both directions.
    merge_->undo();
    _refresh_structure(scenes_, scenes_.value(0), false);
}

// ---- Scene split ----

SplitSceneAtCursorCmd::SplitSceneAtCursorCmd(WriterController& writer, CommandHost& host,
                                             std::shared_ptr<Scene> scene, std::shared_ptr<Chapter> chapter,
                                             int insert_index, const QString& mode, int version, Texts texts,
                                             std::shared_ptr<Scene> new_scene)
    : WriterStructCommand(writer, host, QStringLiteral("Split scene")), scene_(std::move(scene)),
      chapter_(std::move(chapter)), insert_index_(insert_index), script_(mode == QLatin1String("script")),
      version_(version), texts_(std::move(texts)), new_scene_(std::move(new_scene)),
      comments_before_(_comments(*scene_))
{
}

// Returns a reference into the scene, so assigning to the result changes the model. The
// constructor calls it to fill `comments_before_`, so `script_` and `version_` must stay declared
// before that member.
ordered_json& SplitSceneAtCursorCmd::_comments(Scene& scene) const
{
    return (script_ ? scene.comments.screenplay : scene.comments.book)[version_];
}

void SplitSceneAtCursorCmd::_store(Scene& scene, const QString& html) const
{
    scene.store_text(script_ ? SceneTextKind::Screenplay : SceneTextKind::Book, version_, html);
}

void SplitSceneAtCursorCmd::redo()
{
    // Both scenes are checked, so text typed into the new scene after the split also stops a later
    // undo or redo.
    if (!_write_back_editors({scene_, new_scene_}))
        return;
    _store(*scene_, texts_.before);
    _store(*new_scene_, texts_.after);
    // Divides the comments saved at construction, not the scene's present ones, so a repeated redo
    // gives the same two sets.
    const SplitComments comments = split_comment_records(comments_before_, texts_.position);
    _comments(*scene_) = comments.kept;
    _comments(*new_scene_) = comments.moved;
    // The same scene object is put back on each redo, so other holders of it stay valid. The clamp
    // covers a chapter that has become shorter: index 3 in a chapter of two scenes becomes 2, the
    // end.
    if (!chapter_->scenes.contains(new_scene_))
        chapter_->scenes.insert(std::clamp(insert_index_, 0, int(chapter_->scenes.size())), new_scene_);
    _refresh_structure({scene_, new_scene_}, scene_);
}

void SplitSceneAtCursorCmd::undo()
{
    if (!_write_back_editors({scene_, new_scene_}))
        return;
    // Restores the saved whole text rather than joining the two halves, so nothing depends on how
    // their stored forms would fit together.
    _store(*scene_, texts_.whole);
    _comments(*scene_) = comments_before_;
    chapter_->scenes.removeOne(new_scene_);
    _refresh_structure({scene_, new_scene_}, scene_);
}

// ---- Boundary split ----

SplitContainerAtBoundaryCmd::SplitContainerAtBoundaryCmd(WriterController& writer, CommandHost& host,
                                                         ChildList grandparent, StoryObject parent, int split_index,
                                                         StoryObject new_container)
    : WriterStructCommand(writer, host, QStringLiteral("Split structure")), grandparent_(std::move(grandparent)),
      parent_(std::move(parent)), split_index_(split_index), new_container_(std::move(new_container))
{
}

void SplitContainerAtBoundaryCmd::redo()
{
    // The lists are taken on the first redo only. By a second redo they are the starting point
    // that undo has restored, and undo needs them unchanged.
    if (!captured_) {
        parent_children_ = _children_attr_of(parent_);
        grandparent_children_ = grandparent_.read();
        captured_ = true;
    }
    _write_back_editors();
    // With children A, B, C, D and a split index of 2, the parent keeps A and B and the new
    // container gets C and D.
    set_children_of(parent_, parent_children_.mid(0, split_index_));
    set_children_of(new_container_, parent_children_.mid(split_index_));
    QList<StoryObject> siblings = grandparent_.read();
    const auto holds = [&](const StoryObject& object) {
        return std::any_of(siblings.cbegin(), siblings.cend(),
                           [&](const StoryObject& sibling) { return same_story_object(sibling, object); });
    };
    // Keeps the new container from being listed twice.
    if (!holds(new_container_)) {
        const auto at = std::find_if(siblings.cbegin(), siblings.cend(),
                                     [&](const StoryObject& sibling) { return same_story_object(sibling, parent_); });
        // Goes right after the parent: a parent at index 1 puts the container at 2. A parent that
        // is not in the list puts it at the end.
        siblings.insert(at == siblings.cend() ? siblings.size() : (at - siblings.cbegin()) + 1, new_container_);
        grandparent_.write(siblings);
    }
    _refresh_structure({}, {});
}

void SplitContainerAtBoundaryCmd::undo()
{
    // Without a first redo the saved lists are empty, and writing them would clear the parent and
    // the grandparent.
    if (!captured_)
        return;
    _write_back_editors();
    set_children_of(parent_, parent_children_);
    // Puts back the whole list as it was before the first redo, which also removes the new
    // container.
    grandparent_.write(grandparent_children_);
    // Empties the container so that the children are not held by two parents while it waits for a
    // redo.
    set_children_of(new_container_, {});
    _refresh_structure({}, {});
}
