// The undo commands of the Writer's merge and split: neighbouring scenes, chapters or acts merged
// where they meet in the continuous view, a chapter, act or book split at a boundary, and a scene
// cut in two at the caret. Before each redo and undo the Writer's editors are written back; after
// it every editor showing a changed scene shows the model's text again, so no editor ever stores
// stale text over what the undo history restored.
#pragma once

#include "model/story_object.h"

#include <QUndoCommand>

#include <functional>
#include <memory>

class CommandHost;
class MergeBubblesCmd;
class Project;
class WriterController;

// The Writer's side of every structural command: written back before, shown again after.
class WriterStructCommand : public QUndoCommand {
protected:
    WriterStructCommand(WriterController& writer, CommandHost& host, const QString& text);

    // Writes the editors back; false, and the command leaves the stack, when the writer has
    // since edited a scene this command changed: undoing or redoing it would replace those words.
    bool _write_back_editors(const QList<std::shared_ptr<Scene>>& changed = {});
    // The outliner and planner rebuilt from the project, then the Writer's editors follow; the
    // Writer moves to `fallback` when its scene left the project.
    void _refresh_structure(const QList<std::shared_ptr<Scene>>& changed, const std::shared_ptr<Scene>& fallback,
                            bool rebuild_views = true);

    WriterController& writer_;
    CommandHost& host_;

private:
    // Every version text of the scenes, as the last redo or undo left them.
    static QStringList _texts_of(const QList<std::shared_ptr<Scene>>& scenes);
    QStringList texts_left_;
};

// Folds `consumed` into `survivor`, its neighbour before it under `parent`, and renames the
// survivor when `new_name` is not empty and differs from its name.
class MergeAdjacentCmd final : public WriterStructCommand {
public:
    MergeAdjacentCmd(WriterController& writer, CommandHost& host, StoryObject survivor, StoryObject consumed,
                     StoryObject parent, const QString& new_name);
    ~MergeAdjacentCmd() override;
    void redo() override;
    void undo() override;

private:
    const StoryObject survivor_;
    const StoryObject consumed_;
    // The scenes of both, as they were before the merge.
    const QList<std::shared_ptr<Scene>> scenes_;
    std::unique_ptr<MergeBubblesCmd> merge_;
    const QString old_name_;
    const QString new_name_;  // empty: the survivor keeps its name
};

// Cuts one mode's version of a scene at a position: the text before stays, the text from there
// on (with the comments on it) goes to `new_scene`, placed after the scene in its chapter.
class SplitSceneAtCursorCmd final : public WriterStructCommand {
public:
    struct Texts {
        QString whole;   // the version's text before the split
        QString before;  // up to the cut
        QString after;   // from the cut on
        int position = 0;  // the cut, in the text's plain-text positions
    };
    // `mode` "book" or "script".
    SplitSceneAtCursorCmd(WriterController& writer, CommandHost& host, std::shared_ptr<Scene> scene,
                          std::shared_ptr<Chapter> chapter, int insert_index, const QString& mode, int version,
                          Texts texts, std::shared_ptr<Scene> new_scene);
    void redo() override;
    void undo() override;

private:
    void _store(Scene& scene, const QString& html) const;
    ordered_json& _comments(Scene& scene) const;

    const std::shared_ptr<Scene> scene_;
    const std::shared_ptr<Chapter> chapter_;
    const int insert_index_;
    const bool script_;
    const int version_;
    const Texts texts_;
    const std::shared_ptr<Scene> new_scene_;
    const ordered_json comments_before_;
};

// One list of children: a story object's, or the project's books.
struct ChildList {
    std::function<QList<StoryObject>()> read;
    std::function<void(const QList<StoryObject>&)> write;
};
ChildList child_list_of(const StoryObject& parent);
ChildList books_list_of(Project& project);

// Moves the children of `parent` from `split_index` on into `new_container`, which follows the
// parent in the grandparent's list.
class SplitContainerAtBoundaryCmd final : public WriterStructCommand {
public:
    SplitContainerAtBoundaryCmd(WriterController& writer, CommandHost& host, ChildList grandparent,
                                StoryObject parent, int split_index, StoryObject new_container);
    void redo() override;
    void undo() override;

private:
    const ChildList grandparent_;
    const StoryObject parent_;
    const int split_index_;
    const StoryObject new_container_;
    bool captured_ = false;
    QList<StoryObject> parent_children_;
    QList<StoryObject> grandparent_children_;
};
