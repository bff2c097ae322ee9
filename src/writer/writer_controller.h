// The Writer host: which scene and which of its four versions the editors show, loading their
// text and storing every edit back into the version it came from, the Book and Script modes, the
// writer bar's version, status and publish controls, following the outliner, scene navigation,
// the statistics, the zoom, Retreat mode, typewriter scrolling and the text colour, the display
// scope with the compass sidebar, and the index cards shown for a book, act or chapter. It is its editors' host; the window owns one and wires it.
#pragma once

#include "model/outline_object.h"
#include "model/scene.h"
#include "writer/background_text_store.h"
#include "writer/text_preparation.h"
#include "writer/scene_text_binding.h"
#include "writer/writer_host.h"
#include "writer/writer_page.h"
#include "writer/writer_stats.h"

#include <QFuture>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AggregateView;
class AppSettings;
class ClockTimer;
class CommandHost;
class IndexCardView;
class ProjectSession;
class QTextDocument;
class QTextEdit;
class QTimer;
class RetreatMode;
class StudioContext;
class TextPreparer;
class TrailingThrottle;
struct CommentRecord;
class WriterAutoScroll;
class WriterWindow;

class WriterController : public QObject, public WriterHost {
    Q_OBJECT
public:
    static constexpr int IDLE_THRESHOLD_SECONDS = 300;
    static constexpr int SCREENPLAY_STORE_INTERVAL_MS = 400;
    // Writing HTML of a long scene takes longer than a keystroke may, so the book text is stored
    // once typing pauses; everything that depends on it stores it first.
    static constexpr int BOOK_STORE_PAUSE_MS = 500;
    // The statistics are recounted at most this often; the last request always runs.
    static constexpr int STATS_REFRESH_INTERVAL_MS = 400;
    static constexpr int COUNT_AHEAD_SLICE_MS = 15;
    static constexpr int STATS_RELAYOUT_DELAY_MS = 50;

    WriterController(StudioContext& context, WriterWindow& window, QObject* parent = nullptr);
    ~WriterController() override;

    // Builds the Writer tab's page inside `parent`, its editors taking this host as theirs.
    WriterPage* make_page(const WriterPageLook& look, QWidget* parent = nullptr);
    WriterPage* page() const { return page_; }
    // Connects the page to the outliner and the project and shows the outliner's scene (none at
    // first).
    void start();
    // After the project was replaced: no scene is current, the editors are empty and take no
    // typing, and the writing clock starts over.
    void show_project();
    // The project's editor preferences (fonts, spell checking, fixed width, display scope) in the
    // editors and the writer bar, each without running its change handler.
    void apply_project_editor_settings();
    // Before a save: the writing time, the spell-check choice and the screenplay line estimate go
    // into the project.
    void store_into_project_for_save();
    // The Writer tab became the current tab: the outliner row the planner chose meanwhile is
    // loaded.
    void on_tab_shown();
    // Go to Writer: a chapter, act or book display scrolls to the current scene's block.
    void reveal_current_scene();
    // The Sidebar button on the Writer tab: the compass shows only beside a scene.
    void toggle_workarea(bool checked);
    // The outliner's statistics mode shows or hides the bar's right-hand figures.
    void on_stats_mode_toggled(bool checked);
    // Whether the editors show the comments' tint and tool-tips ("show_comments", true when unset).
    bool comments_visible() const;
    // Shows or hides them in every editor and keeps the choice in the settings, for this run
    // and the next settings save.
    void set_comments_visible(bool on);
    // Whether the book editor's content tools show now (Show All Tools): their own visibility,
    // else this run's choice, else the setting "book_show_content_tools".
    bool content_tools_shown() const;
    // Shows or hides the content tools until the program ends; the settings stay as they are.
    void _toggle_show_all_tools(bool checked);
    // Chooses a mode in the mode choice, as the writer would.
    void select_mode(const QString& mode);

    // WriterHost.
    Project* writer_project() override;
    std::shared_ptr<Scene> writer_current_scene() override { return current_scene_; }
    const AppSettings& writer_settings() const override;
    QString get_structure_label(const QString& internal_name) const override;
    QTime writer_last_activity() const override { return last_activity_time_; }
    void set_writer_last_activity(QTime time) override { last_activity_time_ = time; }
    int idle_threshold_seconds() const override { return IDLE_THRESHOLD_SECONDS; }
    bool go_to_adjacent_scene(int direction) override;
    void note_writer_enter() override;
    void invalidate_typewriter_anchor(const QString& mode) override;
    bool zoom_wheel_step(int angle_delta) override;
    SceneEditor* writer_book_editor() override;
    InternalClipboard& writer_internal_clipboard() override { return internal_clipboard_; }
    void split_scene_at_cursor(const std::shared_ptr<Scene>& scene, QTextEdit& editor, QPoint click_pos,
                               const QString& mode) override;

    const std::shared_ptr<Scene>& current_scene() const { return current_scene_; }
    bool spell_check_enabled() const { return spell_check_enabled_; }
    int zoom_level() const { return zoom_level_; }
    const QString& display_scope() const { return _display_scope; }
    const std::optional<WriterStats>& stats_cache() const { return _stats_cache; }
    WriterAutoScroll& auto_scroll() const { return *auto_scroll_; }
    // Made with the page.
    RetreatMode& retreat() const { return *retreat_; }

    // ---- Loading and storing (writer_controller.cpp) ----
    // The scene's (default: the current scene's) current version; empty without a scene.
    QString get_current_book_content(const Scene* scene = nullptr) const;
    QString get_current_screenplay_content(const Scene* scene = nullptr) const;
    // Words of the HTML's plain text.
    static int get_word_count(const QString& html);
    QString current_writer_mode() const;  // "Book" or "Script"
    void save_current_content_to_version();
    // Stores every editor's waiting text into the scene it belongs to: before the scene, version,
    // mode or spell checking changes, and before every save.
    void flush_writer_editors();
    void load_version_content(int version);
    void load_scene_content();
    // Whether a long text is still being made ready for either single editor.
    bool text_pending() const;
    // The text of the current mode when the scene's is too large to edit, which a read-only view
    // shows instead of the editor; none otherwise.
    const std::optional<OversizedText>& oversized_text_of_mode() const;
    // The writer bar's (or the compass's) version choice: every editor and block stores its text
    // into the version it holds, then the single editors and every block of the scene show the
    // chosen version.
    void on_version_changed(int index);
    void on_status_changed(int index);
    void on_publish_toggled(bool checked);
    void update_version_ui();
    void on_book_text_changed();
    void on_screenplay_text_changed();
    void change_mode(const QString& mode);
    void on_mode_index_changed(int index);
    void on_outliner_current_changed(const QModelIndex& current, const QModelIndex& previous);
    // Advances the project's writing time without counting anything.
    void register_activity();
    // The scene title shows the current scene's name, or "Untitled " and the user's Scene label.
    void update_scene_title();
    // Spell checking of the editors, for the running program and the project.
    void toggle_spell_check(bool enabled);

    // ---- The writer bar's statistics and the zoom (writer_controller_stats.cpp) ----
    // Recounts and shows them, at most every STATS_REFRESH_INTERVAL_MS; the first count over a
    // project just opened is spread over turns of COUNT_AHEAD_SLICE_MS. Nothing while another tab
    // is current.
    void update_stats();
    // Shows the widest row of figures that fits the bar, from the last count.
    void _refresh_stats_display();
    // The zoom of both editors (50 to 200 %), a view setting of this run.
    void _apply_zoom_to_editors(int percent);
    void zoom_by(int delta);
    void zoom_in();
    void zoom_out();
    void zoom_reset();
    void _on_zoom_combo_activated(int index);
    void _on_zoom_combo_edited();

    // ---- Typewriter scrolling and the text colour (writer_controller_comforts.cpp) ----
    // The typewriter switch: for this run only; re-centres the editor of the current mode.
    void toggle_typewriter_mode(bool enabled);
    // Both editors show their text in the colour of the setting "writer_text_color", also text
    // stored with colours of its own; the documents stay unmodified.
    void apply_writer_text_color();

    // ---- Display scope, sidebar and index cards (writer_controller_display.cpp) ----
    // Scope "Scene", "Chapter", "Act" or "Book", shown around `anchor` (default: the current scene).
    void _set_display_scope(const QString& scope, std::shared_ptr<Scene> anchor = nullptr);
    // The Display menu's "Separator Lines": the settings, the project and the continuous view.
    void _on_separator_lines_toggled(bool checked);
    void sync_sidebar_to_scene(const std::shared_ptr<Scene>& scene);
    void _apply_sidebar_visibility();
    void _show_index_card_view(const OutlineObject& object);
    void _hide_index_card_views();
    IndexCardView* shown_index_card_view() const;
    // While a book, act or chapter is current, the shown index-card view reloads its texts and
    // brings its cards in line with the children (this follows every sync of the outliner).
    void refresh_current_index_cards();
    void _refresh_index_cards_if_visible();
    // Reloads the view's texts, of every card or only of the card showing `object`.
    void _sync_index_cards_text(const OutlineObject& object = {});

    // ---- The continuous view and structure changes (writer_controller_continuous.cpp) ----
    // The continuous view once a chapter, act or book was shown; none before.
    AggregateView* aggregate_view() const;
    // A chapter, act or book shows as one column.
    bool continuous_view_shown() const;
    // Every editor's and block's waiting text into its scene.
    void write_back_all_editors();
    // After the story's structure changed (a merge, a split, their undo and redo): the continuous
    // view follows the structure, every editor showing one of `changed` shows the model's text,
    // and the Writer moves to `fallback` when its scene left the project.
    void follow_structure_change(const QList<std::shared_ptr<Scene>>& changed, const std::shared_ptr<Scene>& fallback);
    // The first edit of a block since it was written back makes the project unsaved.
    void note_continuous_view_edit();
    // The editors whose text the writer sees in the current mode, in reading order: in the shown
    // continuous view the blocks holding `term` and the current scene's block, each built; else the
    // single editor of the mode. None without a scene.
    QList<QTextEdit*> shown_text_editors(const QString& term);
    // Of those, the one holding the writer's caret: the current scene's block or the single editor.
    QTextEdit* active_text_editor();
    // Scrolls whatever shows `editor` so that its caret is in view.
    void reveal_caret(QTextEdit& editor);
    // Whether an Enter typed in an editor waits for the scroll that follows it; clears it.
    bool take_writer_enter();
    bool typewriter_mode_enabled() const;
    // Re-applies the project's display scope after a project is opened: tried up to 9 times,
    // 150 ms apart, until the continuous view shows, then refreshed once more at its final width.
    void _restore_display_scope(int attempt = 0);
    ProjectSession& session() const;
    CommandHost& command_host() const;
    QWidget* dialog_parent() const;
    void show_status_message(const QString& text, int timeout_ms) const;

    static constexpr int SCOPE_RESTORE_ATTEMPTS = 9;
    static constexpr int SCOPE_RESTORE_INTERVAL_MS = 150;
    static constexpr int SCOPE_RESTORE_REFRESH_MS = 250;

signals:
    // The display scope changed; the window's Display menu checks its entry.
    void display_scope_changed(const QString& scope);
    // The Writer shows another scene, or none.
    void current_scene_changed();
    // The statistics were counted afresh.
    void stats_recounted();
    // A long text made ready off the GUI thread shows in its editor.
    void text_shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Project& project() const;
    // Stores `stored_html()` of an editor whose document is `document` through its binding; each
    // editor gives its own stored form.
    void _store_editor(const QTextDocument& document, const std::function<QString()>& stored_html,
                       SceneTextBinding& bound);
    // What an editor bound by `bound` shows of the current scene's `version`: the text it last
    // loaded or stored while nothing else stored into that version since, else the version as a
    // version load shows it.
    QString _text_to_show(const SceneTextBinding& bound, SceneTextKind kind, int version) const;
    void _store_book_editor();
    void _store_screenplay_editor();
    // After the writer paused: the current mode's editor stores, a long script's stored form
    // written off the GUI thread.
    void _store_after_pause();
    // Starts writing the script editor's stored form off the GUI thread, its comments stored
    // first; the write under way, finished when there was nothing to store.
    QFuture<void> _start_screenplay_background_store();
    // What a save waits for before it copies the project: a long script's stored form, written
    // off the GUI thread (a script of a hundred thousand lines takes seconds to write).
    QFuture<void> _store_long_script_for_save();
    // Sets an editor's text for a scene version and binds the editor to it: at once, or for a long
    // text once it is made ready off the GUI thread.
    void _load_book_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version);
    void _load_screenplay_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version);
    // A preparation that also takes the stored colours off the text and marks its comments.
    static TextPreparation with_comment_marks(TextPreparation preparation, const QList<CommentRecord>& comments);
    struct PendingText {
        std::shared_ptr<Scene> scene;
        SceneTextKind kind = SceneTextKind::Book;
        int version = 1;
        QString html;
    };
    // Empties an editor whose text is being made ready, so nothing is typed into it or stored
    // from it meanwhile.
    void _await_prepared_text(QTextEdit& editor, SceneTextBinding& binding, const PendingText& pending);
    // False, with the editor saying so, for a text that could not be made ready.
    bool _prepared_text_arrived(const PreparedText& text, QTextEdit& editor);
    void _text_shown();
    // The editors take typing only with a scene chosen and its text shown.
    void _follow_text_readiness();
    // The read-only view stands in for the mode's single editor while the mode's text is too large
    // to edit, unless index cards or the continuous view show.
    void _follow_oversized();
    // Shows the single editor of the current mode in the editor area and hides everything else.
    void _show_mode_editor();
    void _apply_spell_check_to_editors();
    // A scene or mode shown brings the statistics bar back, except in Retreat mode.
    void _show_stats_bar();
    void _recount_stats();
    void _show_stats_row(const QStringList& pieces);
    // A rename in the outliner (or its undo) shows at once in the scene title.
    void _refresh_title_of_renamed_scene(const QModelIndex& top_left, const QModelIndex& bottom_right);
    // Shows the row's scene, or the index cards of its book, act or chapter.
    void _load_outliner_row(const QModelIndex& row);
    // A click on the current row announces no change of it, yet the Writer may be showing
    // something else (the planner moved the row there): the row clicked is the row shown.
    void _on_outliner_row_clicked(const QModelIndex& row);
    bool _shows_outliner_row(const QModelIndex& row) const;
    void _restart_writing_clock();

    StudioContext& context_;
    WriterWindow& window_;
    QPointer<WriterPage> page_;

    std::shared_ptr<Scene> current_scene_;
    QTime last_activity_time_;
    InternalClipboard internal_clipboard_;
    bool spell_check_enabled_ = false;
    std::optional<bool> show_all_tools_;  // this run's Show All Tools choice, never saved
    QString spell_check_lang_;
    int zoom_level_ = 100;
    WriterAutoScroll* auto_scroll_ = nullptr;
    RetreatMode* retreat_ = nullptr;

    // The scene version each single editor holds: its stores go there, whatever scene is current
    // by the time they run.
    SceneTextBinding book_binding_;
    SceneTextBinding screenplay_binding_;
    // A long script's store after a pause; after the bindings, which it stores through.
    BackgroundTextStore screenplay_background_store_;
    // A store after a pause came while a write was under way; it follows the write.
    bool store_after_landing_ = false;
    // True while a version is being loaded, so the editors' change signals store nothing.
    bool _suspend_content_save = false;
    // True while the Writer itself moves the outliner's current item.
    bool _syncing_selection = false;
    // The planner made another outliner row current while the Writer kept what it showed; the
    // row is loaded once the Writer is shown.
    bool outliner_row_waiting_ = false;
    // Long texts are made ready for the single editors off the GUI thread.
    TextPreparer* book_preparer_ = nullptr;
    TextPreparer* screenplay_preparer_ = nullptr;
    // Texts made ready but too large to edit, each shown read-only in its mode; the editor stays
    // empty and its binding pending, so nothing is ever stored from it.
    std::optional<OversizedText> book_oversized_;
    std::optional<OversizedText> screenplay_oversized_;
    TrailingThrottle* screenplay_store_ = nullptr;
    ClockTimer* book_store_ = nullptr;
    TrailingThrottle* stats_refresh_ = nullptr;
    QTimer* count_ahead_ = nullptr;         // the next turn's slice of a count not finished
    ClockTimer* stats_relayout_ = nullptr;  // re-tiers the figures once the bar stops being resized
    WriterStatsCounter stats_counter_;
    std::optional<WriterStats> _stats_cache;
    int screenplay_project_lines_ = 0;

    QString _display_scope = QStringLiteral("Scene");
    QPointer<AggregateView> aggregate_view_;
    bool scope_refreshed_after_open_ = false;

    // Creates the continuous view on first use.
    AggregateView& _ensure_aggregate_view();
    // The book font, size and Fixed Width, and the script's font, chosen in the writer's toolbars
    // reach the blocks too.
    void _follow_look_in_continuous_view();
    // The script font box's choice: the single script editor, the project and every block.
    void _on_screenplay_font_chosen(const QString& family);
    // The single editors' zoom and fonts on the shown continuous view's blocks.
    void _restyle_continuous_view();
    void _show_single_scene_display();
};
