// The writer's comments in one text editor: the comment data by id, the tint over commented
// text, the comment shown as a tool-tip, and the records that carry the comments between the
// editor and the scene. Any text edit takes comments through `attach_comment_manager`; an
// editor showing a scene version takes them, and keeps them stored, through `bind_comments`.
#pragma once

#include "writer/comment_record.h"
#include "writer/comment_runs.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTextCharFormat>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class CopiedComments;
class QTextCursor;
class QTextEdit;
struct Scene;

enum class CommentMode { Book, Screenplay };

class CommentManager : public QObject {
    Q_OBJECT
public:
    // Typing restarts the wait; the tint is rebuilt once a burst of edits pauses this long.
    static constexpr int REBUILD_DELAY_MS = 40;

    // Lives as long as `editor`, as its child; starts visible with no comments.
    explicit CommentManager(QTextEdit& editor);

    // A new comment over the cursor's selection; its id, or none without a selection.
    std::optional<QString> add_comment(const QTextCursor& cursor, const CommentData& data);
    // Unknown ids are ignored.
    void edit_comment(const QString& id, const CommentData& data);
    // Takes the comment off the text, keeping every other format, and forgets it.
    void delete_comment(const QString& id);

    QString comment_id_at_position(int position) const;
    // The comment under a point of the editor's viewport; none below the text laid out so far.
    QString comment_id_at_point(QPoint viewport_pos) const;
    std::optional<CommentData> data_for(const QString& id) const;
    bool knows_comments() const { return !data_.isEmpty(); }

    // One record per run of a known comment, in document order.
    QList<CommentRecord> serialize() const;
    // Replaces every comment by the records', each found again in the text; records whose text
    // cannot be found are skipped.
    void load_records(const QList<CommentRecord>& records);
    // The same for records whose marks the text carries already (it was prepared with them):
    // records with no mark in the text are skipped.
    void adopt_marked_records(const QList<CommentRecord>& records);
    void clear();

    void set_visible(bool on);
    bool visible() const { return visible_; }
    // Shows the tint now; comments whose marks the text lost in a reload are marked again first.
    void rebuild_highlights();

    // Ties the manager to the scene version its editor shows: the comments are stored there
    // after every change (`store_into_bound_scene`). A store with nothing changed since the last
    // one writes nothing: every save asks, and a script of a hundred thousand notes would be
    // written out again each time.
    void bind(const std::shared_ptr<Scene>& scene, CommentMode mode, int version);
    // The editor was just loaded with the bound scene's records, so the scene holds what it shows:
    // a save right after opening a script of many notes writes none of them out again.
    void loaded_from_bound_scene() { stored_changes_ = changes_; }
    void store_into_bound_scene() const;

signals:
    // The writer added, edited or deleted a comment.
    void comments_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CopiedComments;
    friend std::shared_ptr<CopiedComments> copy_bound_comments(const QTextEdit& editor);
    // Stores records gathered from a copy taken after `changes` changes, unless the bound scene
    // holds newer ones.
    void _land_copied(int changes, ordered_json records) const;
    void _changed() { ++changes_; }

    void _on_contents_change(int position, int removed);
    // The data of the retained records whose ids are `marked`, and the tint shown.
    void _take_data_of(const QSet<QString>& marked);
    void _keep_typing_out_of_comment_end();
    // Applies marks without an undo step of their own and keeps the modified flag.
    void _apply_quietly(const std::function<void(QTextCursor&)>& apply);
    void _restamp_missing(const QList<CommentRun>& runs);
    void _show_overlay(const QList<CommentRun>& runs);
    // The document positions from a screenful above the view to one below it.
    struct TextRange {
        int first = 0;
        int last = -1;
        bool operator==(const TextRange&) const = default;
    };
    TextRange _text_near_view() const;
    QPointF _in_document(QPoint viewport_pos) const;
    void _show_tint_near_view();
    // Tints the part a scroll brought near the view, on the next turn.
    void _follow_view();
    void _writer_changed();

    QTextEdit& editor_;
    QHash<QString, CommentData> data_;
    // The records last loaded, added, edited or deleted: what marks lost in a reload come back from.
    QList<CommentRecord> retained_;
    // The tint of every comment as found at the last rebuild, of which the editor is given the
    // part near the view.
    struct TintRun {
        int start = 0;
        int end = 0;
        QTextCharFormat format;
    };
    QList<TintRun> tint_;
    TextRange tinted_range_;
    bool view_follow_queued_ = false;
    bool visible_ = true;
    bool suspended_ = false;
    // The whole text was replaced since the last rebuild, which loses every mark.
    bool reloaded_ = false;
    int known_length_ = 0;
    ClockTimer* rebuild_timer_ = nullptr;

    std::weak_ptr<Scene> bound_scene_;
    CommentMode bound_mode_ = CommentMode::Book;
    int bound_version_ = 1;
    // Changes of the text or the comments since the manager was made, and how many of them the
    // bound scene's records hold: all of them when it is current.
    int changes_ = 0;
    mutable int stored_changes_ = -1;
    int bound_at_changes_ = 0;
};

// The bound comments of an editor whose text is written out from a copy on a worker: taken with
// the copy, gathered from it on the worker, and stored into the bound version when the text
// written from the copy lands, so the scene's notes and text always come from the same moment.
class CopiedComments {
public:
    // Any thread: the records of the comment runs the copy of the editor's document carries.
    void gather(const QTextDocument& copy);
    // On the GUI thread, once the copy's text is stored.
    void land();

private:
    friend std::shared_ptr<CopiedComments> copy_bound_comments(const QTextEdit& editor);
    // None when the bound scene held the comments already, or the editor has no manager.
    QPointer<const CommentManager> manager_;
    bool wanted_ = false;  // what the worker asks, which must not touch the manager
    int changes_ = 0;
    QHash<QString, CommentData> data_;
    std::optional<ordered_json> records_;
};

// The editor's manager, created on the first call.
CommentManager& attach_comment_manager(QTextEdit& editor);
// The editor's manager, or none.
CommentManager* manager_for(const QTextEdit& editor);

// Stores the editor's comment runs as the scene's records of `mode` and `version`. Nothing
// without a scene or a manager; a stored list stays when the editor's marks are momentarily
// missing although it knows comments.
// False when nothing was stored (no scene, no manager, or marks lost in a reload).
bool save_into_scene(const QTextEdit& editor, Scene* scene, CommentMode mode, int version);
// The scene's records of `mode` and `version`, each with an id.
QList<CommentRecord> stored_comment_records(const Scene& scene, CommentMode mode, int version);
// Loads the scene's records of `mode` and `version` into the editor, right after its text was
// set; no records clear its comments. Nothing without a scene or a manager.
void load_from_scene(QTextEdit& editor, const Scene* scene, CommentMode mode, int version);
// The one call an editor needs to show a scene version's comments and keep them stored there:
// attaches the manager, binds it to the version and loads its records. Call it right after
// setting the editor's text; without a scene the editor's comments are cleared and stored nowhere.
CommentManager& bind_comments(QTextEdit& editor, const std::shared_ptr<Scene>& scene, CommentMode mode, int version);
// bind_comments for an editor whose text was prepared with the marks of `records`, the version's
// stored records.
CommentManager& bind_marked_comments(QTextEdit& editor, const std::shared_ptr<Scene>& scene, CommentMode mode,
                                     int version, const QList<CommentRecord>& records);
// Stores the editor's comments into the scene version it is bound to; nothing without a manager.
void store_bound_comments(const QTextEdit& editor);
// The editor's bound comments as a copy of its document taken now carries them, for a store that
// writes the copy off the GUI thread.
std::shared_ptr<CopiedComments> copy_bound_comments(const QTextEdit& editor);
// Shows or hides the editor's tint and tool-tips; the comments stay.
void set_comments_visible_on(QTextEdit& editor, bool on);
