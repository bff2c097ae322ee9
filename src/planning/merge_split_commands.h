// The structural merge and split of the story: sibling acts, chapters, scenes or cards folded into
// the first of them, and an act or chapter cut into several. The mind map, the planner board and
// the Writer's merge of neighbouring scenes share them. No object is ever made twice or thrown
// away, so ids, and everything stored under them, survive any number of undo and redo cycles.
#pragma once

#include "model/command_host.h"
#include "model/story_object.h"
#include "model/version_slots.h"

#include <QUndoCommand>

// The non-blank entries, each trimmed, joined by one blank line.
QString _join_plain_text(const QStringList& texts);
// Card texts as the text of one card: plain texts joined by a blank line while none of them is
// HTML, else one rich-text document in which each plain text is an escaped paragraph.
QString _concat_card_text(const QStringList& texts);
// The most frequent theme when it is strictly more frequent than any other, else the first; a
// winner outside the card colour table also gives the first.
int _dominant_card_theme(const QList<int>& card_themes);
// Spreadsheet-column letters counted from 0: "A" … "Z", "AA", "AB", …
QString _suffix_letters(int n);

// A Sources item's links as they were before a merge rewrote them.
struct SourceLinkBackup {
    QString folder;
    QString item_id;
    ordered_json links;
};
// Points every Sources item linked to a consumed object at the survivor instead, dropping the
// repeats this makes (the first occurrence keeps its place); records the old links in `backup`.
void _migrate_source_links(Project& project, const QStringList& consumed_ids, const QString& survivor_id,
                           QList<SourceLinkBackup>* backup);
// Puts recorded links back; items that no longer exist are skipped.
void _restore_source_links(Project& project, const QList<SourceLinkBackup>& backup);

// Folds `consumed` into `survivor`: their children, text, summaries, card tags, writing statistics
// (summed, so totals never fall) and the Sources links pointing at them move to the survivor,
// which keeps its id, name, statuses and comments; the consumed objects leave the parent and live
// on in the command for undo.
class MergeBubblesCmd final : public QUndoCommand {
public:
    // `survivor` and `consumed` are siblings of one level under `parent`, the survivor first in
    // story order: acts of a book, chapters of an act, scenes of a chapter or cards of a scene.
    MergeBubblesCmd(CommandHost& host, StoryObject survivor, const QList<StoryObject>& consumed, StoryObject parent,
                    QUndoCommand* parent_command = nullptr);
    void redo() override;
    void undo() override;

private:
    struct SceneText {
        VersionSlots<QString> book_versions;
        VersionSlots<QString> screenplay_versions;
        QString notes;
        SceneStats version_stats;
    };
    struct CardText {
        QString text;
        QStringList tags;
        int theme = 0;
    };

    void _capture();
    void _merge_children();
    void _merge_scene_text(Scene& survivor);
    void _merge_card(Card& survivor);
    void _restore_fields();
    void _refresh();

    CommandHost& host_;
    const StoryObject survivor_;
    const QList<StoryObject> consumed_;
    const StoryObject parent_;
    const QString level_;

    // Captured by the first redo.
    bool captured_ = false;
    QList<StoryObject> parent_children_;
    QList<StoryObject> survivor_children_;
    QList<QList<StoryObject>> consumed_children_;
    QString survivor_summary_;
    std::optional<SceneText> scene_text_;
    std::optional<CardText> card_text_;
    QList<SourceLinkBackup> link_backup_;  // from the last redo
};

// Cuts an act's chapters or a chapter's scenes into `pieces` runs as even as possible (the first
// ones one longer): the target keeps the first run, and new objects named after it with the
// suffixes "A", "B", … follow it in the parent with the others.
class SplitBubblesCmd final : public QUndoCommand {
public:
    // `target` is an act (parent: its book) or a chapter (parent: its act); `pieces` is at least 2.
    SplitBubblesCmd(CommandHost& host, StoryObject target, int pieces, StoryObject parent,
                    QUndoCommand* parent_command = nullptr);
    void redo() override;
    void undo() override;

    // The objects the first redo made, in order; the same ones on every later redo.
    const QList<StoryObject>& new_pieces() const { return pieces_; }

private:
    void _make_pieces(int count);

    CommandHost& host_;
    const StoryObject target_;
    const int pieces_wanted_;
    const StoryObject parent_;

    // Captured by the first redo.
    bool captured_ = false;
    QList<StoryObject> target_children_;
    QList<StoryObject> parent_children_;
    QList<StoryObject> pieces_;
};
