// The planner's side of the main window: the one selection of cards, scenes or chapters, what the
// refresh protocol does to the board, and the card moves, deletes, adds and renames that the
// board and the other card views use. The main window owns one and reaches it as `planner_host`.
#pragma once

#include "planning/chapter_scenes_container.h"
#include "planning/planner_flow.h"
#include "planning/planner_heading_styles.h"
#include "planning/planner_selection.h"
#include "planning/planner_tab.h"
#include "planning/planner_window.h"
#include "planning/stack_cards.h"

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class FilterWidget;
class PlannerHeadingRow;
class QItemSelection;
class QMimeData;
class QUndoStack;
class SceneBox;
class SlicedSteps;
class StudioContext;

class PlannerHost : public QObject {
    Q_OBJECT
public:
    // Plugs the board into the window's refresh protocol.
    PlannerHost(StudioContext& context, PlannerWindow& window, QObject* parent = nullptr);
    ~PlannerHost() override;

    StudioContext& context() const { return context_; }
    PlannerWindow& window() const { return window_; }
    CommandHost& commands() const { return window_.command_host(); }
    Project& project() const;
    QUndoStack& undo_stack() const;
    QString label(const QString& level) const;

    // Builds the Planner tab's page, which the refreshes fill from then on.
    PlannerTab* make_tab(StagedBuildMode build = StagedBuildMode::Whole);
    PlannerTab* tab() const { return tab_; }
    TimelineContentWidget* flow() const;

    // Selection. Widgets draw their own outline and ask `planner_is_selected` while painting.
    std::optional<PlannerLevel> planner_selection_level() const { return selection_.level(); }
    QList<StoryObject> planner_selection_items() const { return selection_.items(); }
    bool planner_is_selected(const StoryObject& object) const { return selection_.contains(object); }
    void planner_set_single_selection(const StoryObject& object, PlannerLevel level);
    void planner_toggle_selection(const StoryObject& object, PlannerLevel level);
    void planner_extend_selection_to(const StoryObject& object, PlannerLevel level);
    void planner_clear_selection(bool repaint = true);
    // Schedules repaints of the board widgets that show the objects.
    void _repaint_selection_widgets(const QList<StoryObject>& objects);
    // True only while the planner moves the outliner's current row to its selection; the
    // outliner's handlers leave the Writer and the planner alone meanwhile.
    bool _syncing_selection = false;

    // The filter rows of the flow and of the work area; none before the tab is built.
    FilterWidget* timeline_filter() const;
    FilterWidget* work_filter() const;
    // Whether a card passes the flow's filter row.
    bool card_passes_filter(const Card& card) const;
    // Whether the board's or the work area's filter narrows what they show.
    bool is_filtering() const;
    // The chapter's scenes that pass the flow's filter: every scene while none is active, else
    // those with a matching card. Each card is matched once.
    ShownScenes shown_scenes_of(const Chapter& chapter) const;
    // Whether a chapter shows its scene flow: a scene of it passes the filter, or it has no scenes
    // at all and nothing is filtered, so its add button offers the first one.
    bool chapter_shows_scenes(const Chapter& chapter, const ShownScenes& shown) const;
    const PlannerHeadingStyle& get_planner_heading_style(const QString& level) const
    {
        return heading_styles_.get(level);
    }
    // Names or order changed where the board does not follow them: the board is built again the
    // next time its tab is shown.
    void mark_board_stale() { board_stale_ = true; }
    // A stale board is built again (with the rest of a full refresh); its tab calls this when
    // shown. True when it was stale.
    bool rebuild_stale_board();
    // Sizes the flow to its viewport once the current burst of layout changes is over.
    void _resize_timeline_content();
    void _toggle_chapter_visibility(const PlannerHeadingRow& heading_row, bool hide);
    void toggle_workarea_expanded(bool expanded);
    // Centres the flow on the object's heading or box; nothing for objects it does not show. An
    // object whose rows are still to come is centred on once the rows are all in.
    void _scroll_planner_to_object(const StoryObject& object);
    // Stores the switch and shows or hides the scenes' tag pills.
    void _on_show_planner_tags_toggled(bool checked);
    // Stores the switch and shows or hides every summary note of the flow.
    void set_show_planner_summaries(bool checked);

    // The outliner row (column 0) of a book, act, chapter or scene; invalid for none.
    QModelIndex _outliner_index_for_obj(const StoryObject& object) const;

    // Edits (planner_edits.cpp).
    void move_multiple_cards(const QStringList& card_ids, const CardContainer& target_container, int target_insert_idx);
    // Moves the dragged card, or every card of a multi-card drag, to the slot; false when the drag
    // names no card of the project.
    bool drop_cards(const QMimeData& mime, const CardContainer& target, int slot);
    void delete_cards_by_objects(const QList<std::shared_ptr<Card>>& cards);
    // Scenes or chapters, all of one kind.
    void planner_delete_objs(const QList<StoryObject>& objs, bool confirm = true);
    void planner_delete_obj(const StoryObject& obj, bool confirm = true);
    void planner_rename_obj(const StoryObject& obj);
    std::shared_ptr<Scene> planner_add_scene_to_chapter(const std::shared_ptr<Chapter>& chapter,
                                                        const QString& name = {}, bool focus_for_rename = false);
    std::shared_ptr<Chapter> planner_add_chapter_to_act(const std::shared_ptr<Act>& act, const QString& name = {},
                                                        std::optional<int> insert_index = std::nullopt);
    std::shared_ptr<Act> planner_default_act_for_new_chapter() const;
    std::shared_ptr<Chapter> planner_default_chapter_for_new_scene() const;
    // Opens the Add Stack dialog and adds what it asks for.
    void add_stack();
    // A new work box at the end of the board with a card per non-blank line, as one undo step;
    // false, with only a log line, when the box has no name or no line has text.
    bool add_stack_from(const StackRequest& request);

    // The card dialogs plug in here; while they are missing the board offers no Add or Edit Card.
    std::function<void(const std::shared_ptr<Card>& card, QWidget* anchor)> edit_card;
    std::function<void(const CardContainer& container)> add_card;
    // The add dialog with tags already filled in, for a place that implies them (a timeline
    // strip's filter); views fall back on `add_card` while it is missing.
    std::function<void(const CardContainer& container, const QStringList& tags)> add_card_with_tags;

signals:
    // Every view of work boxes and every filter row follows the refreshes through these, built
    // or hidden as the board may be. A targeted refresh: the cards of `containers` changed, and
    // `tags` are those cards' tags.
    void cards_refreshed_in(const QList<CardContainer>& containers, const QStringList& tags);
    // A full refresh; `tags` are the tags of all the project's cards.
    void all_cards_refreshed(const QStringList& tags);

private:
    void _apply(const SelectionChange& change);
    void _sync_outliner_selection_from_planner(const StoryObject& object);
    void _refresh_full();
    // A full refresh after the story tree's rows changed: the board keeps the rows that still show
    // the same.
    void _refresh_tree();
    // The steps of every refresh of the whole story around the board's own: the selection, the
    // filter rows' tags, the views that follow the planner. The board's step is skipped while its
    // tab is hidden; it is built again when shown.
    void _refresh_around_board(const std::function<void()>& board_step);
    // The board's step of a full refresh, the flow brought in line with the project by `flow_step`.
    void _refresh_board(const std::function<void()>& flow_step);
    void _rebuild_board();
    void _rebuild_flow();
    // Brings the flow in line with the story tree: rows that show the same stay, the others are
    // built again, added or taken out.
    void _follow_tree();
    // The heading row of an act or a chapter titled `title`: `kept`, the row it had, when that
    // shows the same, else a new one.
    PlannerHeadingRow* _heading_row_for(PlannerHeadingRow* kept, const StoryObject& object, const QString& title);
    // The chapter's scene flow showing `shown`: `kept`, the one it had, when that shows the same,
    // else a new one, built at once when the one it replaces was.
    ChapterScenesContainer* _scene_flow_for(ChapterScenesContainer* kept, const std::shared_ptr<Chapter>& chapter,
                                            ShownScenes shown);
    // The rows of an act heading, or of a chapter (its heading and its scene flow when it shows
    // one), put into the flow from `index` (-1: after the last row).
    void _place_act_heading(const Book& book, const std::shared_ptr<Act>& act, int index);
    void _place_chapter_rows(const std::shared_ptr<Chapter>& chapter, int index);
    // A book came into the project's books or left them (planner_book_rows.cpp).
    void _refresh_book(const std::shared_ptr<Book>& book);
    // The rows of a book the project has just gained, an act heading or a chapter at a time over
    // as many turns as they take, before the rows of the books after it.
    void _add_book_rows(const std::shared_ptr<Book>& book);
    // The steps that put the rows of the books into the flow, an act heading or a chapter a step,
    // each turn's rows laid out together.
    SlicedSteps* _steps_placing_rows_of(const QList<std::shared_ptr<Book>>& books);
    // Whether a board built anew still takes in its rows.
    bool _board_filling() const;
    // Whether any rows are still to come: a board built anew, or a book's.
    bool _rows_coming() const;
    // Centres the flow on the object a jump waits for, once the rows it waited for are in.
    void _scroll_to_awaited_object();
    // Takes every row of a book the project no longer holds out of the flow, with the rows still
    // waiting to be added for it.
    void _remove_book_rows(const Book& book);
    // Where the rows of a book go: before the first row of a book after it, else at the end.
    int _flow_index_for_book(const Book& book) const;
    // Forgets the rows still to be added for the book, or for every book (and those of a board
    // built anew) when none is named.
    void _drop_waiting_book_rows(const Book* book = nullptr);
    // Whether the board is stale and its tab hidden, so showing the tab rebuilds it whole.
    bool _board_waits_for_show() const;
    void _refresh_containers(const QList<CardContainer>& containers);
    void _rebuild_scene_boxes_of(const QList<CardContainer>& containers);
    void _refresh_chapters(const QList<std::shared_ptr<Chapter>>& chapters);
    void _begin_rename_of_new_scene(const std::shared_ptr<Scene>& scene);
    QString _delete_question(const QList<StoryObject>& objs, const QString& label) const;
    void _on_outliner_changed_scroll_planner(const QItemSelection& selected);
    QList<SceneBox*> _scene_boxes() const;

    StudioContext& context_;
    PlannerWindow& window_;
    PlannerSelection selection_;
    PlannerHeadingStyles heading_styles_;
    QPointer<PlannerTab> tab_;
    // The board does not show the project as it is; the window starts with an empty one.
    bool board_stale_ = true;
    // Per book still coming in, the steps that add its rows.
    QHash<const Book*, QPointer<SlicedSteps>> waiting_book_rows_;
    // The steps that fill a board built anew.
    QPointer<SlicedSteps> board_fill_;
    // The object the writer last jumped to whose rows had not come in yet.
    std::optional<StoryObject> awaited_scroll_;
};
