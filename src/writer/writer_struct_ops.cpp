/*
 * Turns a request made at a separator or a clicked place into one command on the session's undo
 * stack. Each operation finds the scenes in the project, works out what is to change, asks for a
 * name, pushes the command, then moves the Writer to a scene and reports in the status bar.
 * Nothing in the story is changed before the push, so a failed lookup or a cancelled dialog can
 * simply return. Pushing runs the command's redo at once, so the code after it sees the changed
 * story.
 */
#include "writer/writer_struct_ops.h"

#include "model/project.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "session/project_session.h"
#include "writer/aggregate_scope.h"
#include "writer/aggregate_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"
#include "writer/writer_struct_commands.h"

#include <QLoggingCategory>
#include <QTextEdit>
#include <QUndoStack>

Q_LOGGING_CATEGORY(lcStructOps, "writer.structure.ops")

namespace {

constexpr int STATUS_MS = 3500;

// The first scene of a story object: a scene is its own; a container's is its first child's
// that has one.
std::shared_ptr<Scene> first_scene_in(const StoryObject& object)
{
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return *scene;
    // These hold no scenes, so the search ends here instead of asking them for children.
    if (std::holds_alternative<std::shared_ptr<Card>>(object) || std::holds_alternative<std::monostate>(object))
        return nullptr;
    // Searches depth first and passes over empty containers: an act whose first chapter has no
    // scenes gives the first scene of its second chapter.
    for (const StoryObject& child : _children_attr_of(object))
        if (std::shared_ptr<Scene> found = first_scene_in(child))
            return found;
    return nullptr;
}

// The text of `editor` between two positions, in the editor's own stored form.
QString stored_range(const QTextEdit& editor, int from, int to)
{
    if (const auto* book = qobject_cast<const PersistentFontTextEdit*>(&editor))
        return book->stored_html_of_range(from, to);
    if (const auto* script = qobject_cast<const ScreenplayEdit*>(&editor))
        return script->stored_html_of_range(from, to);
    // Reached for any other kind of editor. The exception leaves `split_scene_at_cursor` before
    // its dialog opens and before a command exists, so the story is unchanged.
    throw std::invalid_argument("not a Writer editor");
}

}  // namespace

QString WriterStructOps::label(const QString& internal) const
{
    // A level without a label of its own falls back to the internal name, so dialog titles and
    // messages are not left with a gap.
    const QString label = writer_.get_structure_label(internal);
    return label.isEmpty() ? internal : label;
}

std::optional<QString> WriterStructOps::_ask_name(QWidget* dialog_parent, const QString& title, const QString& label,
                                                  const QString& text) const
{
    const std::optional<QString> name =
        prompts().text_input(dialog_parent ? dialog_parent : writer_.dialog_parent(), title, label, text);
    // Cancel and an empty entry are different results: callers stop on the first, while an empty
    // name makes a merge keep the survivor's name and a split use the level's label.
    if (!name)
        return std::nullopt;
    return name->trimmed();
}

void WriterStructOps::_status(const QString& text) const
{
    guarded(lcStructOps(), "Showing a status message failed", [&] { writer_.show_status_message(text, STATUS_MS); });
}

void WriterStructOps::_navigate(const std::shared_ptr<Scene>& anchor) const
{
    if (!anchor)
        return;
    guarded(lcStructOps(), "Navigating after a structure change failed", [&] {
        writer_.sync_sidebar_to_scene(anchor);
        // The continuous view only needs to scroll to the scene; the single-scene view has to load
        // the text of the version that scene has current.
        if (writer_.continuous_view_shown())
            writer_.aggregate_view()->scroll_to_scene(anchor);
        else
            writer_.load_version_content(anchor->current_version);
    });
}

void WriterStructOps::merge_at_separator(const std::shared_ptr<Scene>& before_scene,
                                         const std::shared_ptr<Scene>& after_scene, const QString& kind,
                                         QWidget* dialog_parent)
{
    Project& project = writer_.session().project();
    // Both places are looked up anew in the project, so a scene that is no longer part of it ends
    // in the status message below.
    const std::optional<SceneLocation> before = locate_scene(project, before_scene.get());
    const std::optional<SceneLocation> after = locate_scene(project, after_scene.get());
    struct Merge {
        StoryObject survivor, consumed, parent;
        QString level;
    };
    std::optional<Merge> merge;
    // The two sides must differ at the separator's level and share the parent directly above. A
    // chapter separator between chapters of different acts therefore gives no merge.
    if (before && after) {
        if (kind == SEP_SCENE && before->chapter == after->chapter)
            merge = Merge{before_scene, after_scene, before->chapter, QStringLiteral("Scene")};
        else if (kind == SEP_CHAPTER && before->chapter != after->chapter && before->act == after->act)
            merge = Merge{before->chapter, after->chapter, before->act, QStringLiteral("Chapter")};
        else if (kind == SEP_ACT && before->act != after->act && before->book == after->book)
            merge = Merge{before->act, after->act, before->book, QStringLiteral("Act")};
    }
    // Merging an object with itself is refused too, which can come up when both scenes passed in
    // are the same one.
    if (!merge || same_story_object(merge->survivor, merge->consumed)) {
        _status(QObject::tr("Couldn't locate the items to merge."));
        return;
    }
    const QString lbl = label(merge->level);
    const std::optional<QString> name =
        _ask_name(dialog_parent, QObject::tr("Merge %1s").arg(lbl),
                  QObject::tr("Name for the merged %1:").arg(lbl.toLower()), story_name(merge->survivor));
    if (!name)
        return;
    // Found before the push, while the survivor still has its own children only. A survivor
    // without scenes falls back to the scene before the separator.
    std::shared_ptr<Scene> anchor = first_scene_in(merge->survivor);
    if (!anchor)
        anchor = before_scene;
    // The undo stack takes ownership of the command. An empty name is passed on as it is and means
    // no rename.
    writer_.session().undo_stack().push(new MergeAdjacentCmd(writer_, writer_.command_host(), merge->survivor,
                                                             merge->consumed, merge->parent, *name));
    _navigate(anchor);
    // The name is read from the survivor after the push, so the message is right whether or not it
    // was renamed.
    _status(QObject::tr("Merged two %1s into “%2”.").arg(lbl.toLower(), story_name(merge->survivor)));
}

void WriterStructOps::split_at_separator(const std::shared_ptr<Scene>& before_scene,
                                         const std::shared_ptr<Scene>& after_scene, const QString& kind,
                                         QWidget* dialog_parent)
{
    Project& project = writer_.session().project();
    // Only the scene after the separator is looked up, because its place decides where the second
    // part begins.
    const std::optional<SceneLocation> after = locate_scene(project, after_scene.get());
    const auto fail = [this] { _status(QObject::tr("Couldn't locate where to split.")); };
    if (!after)
        return fail();
    // The container split at the boundary, the child that starts its second part, the list the
    // new container joins and the level split.
    struct Boundary {
        StoryObject parent, child;
        ChildList grandparent;
        QString level;
    };
    // The container split is one level above the separator: a separator between scenes splits
    // their chapter, one between chapters splits the act, and one between acts splits the book. A
    // book has no story object above it here, so its new half joins the project's own list.
    std::optional<Boundary> boundary;
    if (kind == SEP_SCENE)
        boundary = Boundary{after->chapter, after_scene, child_list_of(after->act), QStringLiteral("Chapter")};
    else if (kind == SEP_CHAPTER)
        boundary = Boundary{after->act, after->chapter, child_list_of(after->book), QStringLiteral("Act")};
    else if (kind == SEP_ACT)
        boundary = Boundary{after->book, after->act, books_list_of(project), QStringLiteral("Book")};
    if (!boundary)
        return fail();
    const auto& [parent, child, grandparent, level] = *boundary;
    const QList<StoryObject> children = _children_attr_of(parent);
    const auto at = std::find_if(children.cbegin(), children.cend(),
                                 [&](const StoryObject& sibling) { return same_story_object(sibling, child); });
    const int split_index = at == children.cend() ? -1 : int(at - children.cbegin());
    // Index 0 would leave the parent with no children and -1 means the child was not found; both
    // are refused. If the child is third, the index is 2 and the parent keeps two children.
    if (split_index <= 0)
        return fail();
    const QString new_lbl = label(level);
    const std::optional<QString> name =
        _ask_name(dialog_parent, QObject::tr("Split %1").arg(new_lbl),
                  QObject::tr("Name for the new %1:").arg(new_lbl.toLower()), story_name(parent) + QStringLiteral(" (2)"));
    if (!name)
        return;
    const QString container_name = name->isEmpty() ? new_lbl : *name;
    // Built once, outside the command, so every redo puts back the same container.
    const StoryObject container = story_object_from(new_outline_object(level, container_name));
    writer_.session().undo_stack().push(new SplitContainerAtBoundaryCmd(writer_, writer_.command_host(), grandparent,
                                                                        parent, split_index, container));
    // The scene before the separator stays in the original container, so the Writer remains at the
    // end of the first part.
    _navigate(before_scene);
    _status(QObject::tr("Split into a new %1: “%2”.").arg(new_lbl.toLower(), container_name));
}

void WriterStructOps::split_scene_at_cursor(const std::shared_ptr<Scene>& scene, QTextEdit& editor, QPoint click_pos,
                                            const QString& mode, QWidget* dialog_parent)
{
    const std::optional<SceneLocation> where = locate_scene(writer_.session().project(), scene.get());
    // The index is needed later to place the new scene, so a scene missing from its chapter's list
    // is treated like one missing from the project.
    const qsizetype index = where ? where->chapter->scenes.indexOf(scene) : -1;
    if (index < 0) {
        _status(QObject::tr("Couldn't locate that scene."));
        return;
    }
    // The version indexes the text and comment slots, so a current version that is not a valid
    // slot is replaced by 1.
    const int version = is_version_slot(scene->current_version) ? scene->current_version : 1;
    int position = editor.cursorForPosition(click_pos).position();
    if (position < 0)
        position = editor.textCursor().position();
    // Qt counts the final paragraph separator as a character, so the last usable position is one
    // less. For "Hello" the count is 6 and the end is 5; a cut at 2 gives "He" and "llo".
    const int end = editor.document()->characterCount() - 1;
    // Read before the dialog opens, so all three texts and the position describe the same state of
    // the editor.
    SplitSceneAtCursorCmd::Texts texts{stored_range(editor, 0, end), stored_range(editor, 0, position),
                                       stored_range(editor, position, end), position};
    const QString scene_lbl = label(QStringLiteral("Scene"));
    const std::optional<QString> name = _ask_name(
        dialog_parent, QObject::tr("Split %1").arg(scene_lbl),
        QObject::tr("Name for the new %1 (after the cursor):").arg(scene_lbl.toLower()), scene->name + QStringLiteral(" (2)"));
    if (!name)
        return;
    auto new_scene = std::make_shared<Scene>(name->isEmpty() ? scene_lbl : *name);
    // The new scene opens on the version that was cut and takes over the statuses and the publish
    // setting. The command later stores the second half in that one slot and mode only.
    new_scene->current_version = version;
    new_scene->version_statuses = scene->version_statuses;
    new_scene->publish = scene->publish;
    // The index plus one places the new scene directly after the old one: a scene at 0 gets its
    // second half at 1.
    writer_.session().undo_stack().push(new SplitSceneAtCursorCmd(writer_, writer_.command_host(), scene,
                                                                  where->chapter, int(index) + 1, mode, version,
                                                                  std::move(texts), new_scene));
    _navigate(scene);
    _status(QObject::tr("Split %1 — new %1 “%2” created after it.").arg(scene_lbl.toLower(), new_scene->name));
}
