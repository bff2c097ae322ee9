// The one top-level window and hub of the program: it owns the open project, the settings and
// the undo stack, builds the tool palette, the outliner pane and the tabs, and every component
// reaches the shared state through it.
#pragma once

#include "model/app_settings.h"
#include "model/command_host.h"
#include "model/outline_object.h"
#include "model/planner_refresh.h"
#include "model/project.h"
#include "model/project_container.h"
#include "outline/index_card_host.h"
#include "outline/outliner_host.h"
#include "planning/planner_window.h"
#include "writer/writer_host.h"
#include "writer/writer_stats.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTime>

#include <array>
#include <functional>
#include <memory>

class ClockTimer;
class FeaturePlaceholder;
class IndexCardView;
class LazyTabPlaceholder;
class LazyTabPrewarmScheduler;
class OutlinerModel;
class OutlinerTreeView;
class PaneWidthMemory;
class PlannerHost;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTextDocument;
class QToolBar;
class QToolButton;
class QUndoStack;
class SceneEditor;
class ScreenplayEdit;
class ScreenplayToolBinding;
class TrailingThrottle;

// Which outliner rows are expanded and current, by object identity, to restore after a rebuild of
// the tree from the same project objects.
struct OutlinerExpansion {
    QSet<const void*> expanded_ids;
    const void* selected_id = nullptr;
    int scroll_pos = 0;
};

// One tab of the fixed canonical table: its key and its title.
struct CanonicalTab {
    const char* key;
    const char* title;
};

class MainWindow : public QMainWindow,
                   public OutlinerHost,
                   public CommandHost,
                   public WriterHost,
                   public IndexCardHost,
                   public PlannerWindow {
    Q_OBJECT
public:
    static constexpr int IDLE_THRESHOLD_SECONDS = 300;
    static constexpr int UNDO_LIMIT = 8;

    MainWindow();
    ~MainWindow() override;

    // Shared state.
    std::unique_ptr<Project> project;
    AppSettings settings;
    QUndoStack* undo_stack = nullptr;
    OutlinerModel* outliner_model = nullptr;
    OutlinerTreeView* outliner = nullptr;
    std::shared_ptr<Scene> current_scene;
    QTime last_activity_time;
    QTime app_start_time;
    InternalClipboard internal_clipboard;
    int screenplay_project_lines = 0;
    bool spell_check_enabled = false;
    QString spell_check_lang;
    bool typewriter_mode_enabled = true;
    QString last_tags_str;
    int last_theme = 0;
    QList<ordered_json> sources_clipboard;
    int zoom_level = 100;
    bool numbers_mode_enabled = false;
    bool stats_mode_enabled = false;

    // Tool palette.
    QToolBar* toolbar = nullptr;
    QList<QToolButton*> buttons;
    QToolButton* outliner_toggle_btn = nullptr;
    QToolButton* numbers_btn = nullptr;
    QToolButton* stats_btn = nullptr;
    QToolButton* jotter_btn = nullptr;
    QToolButton* add_items_btn = nullptr;
    QToolButton* workarea_btn = nullptr;
    QToolButton* add_cards_btn = nullptr;
    QToolButton* add_stack_btn = nullptr;
    QToolButton* quick_publish_btn = nullptr;

    // Layout.
    QSplitter* splitter = nullptr;
    QWidget* outliner_container = nullptr;
    QTabWidget* tabs = nullptr;
    QStatusBar* status_bar = nullptr;

    // Tab pages; a lazily built tab holds its placeholder until it is built.
    QPointer<QWidget> writer_tab;
    QPointer<QWidget> planner_tab;
    QPointer<QWidget> atlas_tab;
    QPointer<QWidget> timeline_widget;
    QPointer<QWidget> bubbles_tab;
    QPointer<QWidget> gallery_widget;
    QPointer<QWidget> designer_tab;
    QPointer<QWidget> publisher_widget;
    QPointer<QWidget> settings_widget;

    // The Writer tab's frame.
    QWidget* stats_bar = nullptr;
    QLabel* scene_title_label = nullptr;
    QComboBox* mode_combo = nullptr;
    QComboBox* version_combo = nullptr;
    QComboBox* status_combo = nullptr;
    QToolButton* spell_toggle = nullptr;
    QToolButton* typewriter_toggle = nullptr;
    QComboBox* zoom_combo = nullptr;
    QCheckBox* publish_check = nullptr;
    QWidget* stats_right_group = nullptr;
    QSplitter* writer_splitter = nullptr;
    QSplitter* editor_area = nullptr;
    SceneEditor* book_editor = nullptr;
    QWidget* cards_pane = nullptr;
    QScrollArea* cards_scroll = nullptr;
    QWidget* cards_panel_container = nullptr;
    QWidget* cards_panel = nullptr;
    QWidget* screenplay_pane = nullptr;
    QToolBar* screenplay_toolbar = nullptr;
    QScrollArea* screenplay_scroll = nullptr;
    QWidget* screenplay_container = nullptr;
    ScreenplayEdit* screenplay_editor = nullptr;
    ScreenplayToolBinding* screenplay_tools = nullptr;
    QComboBox* screenplay_font_combo = nullptr;
    QList<QAction*> element_actions;
    QAction* scene_autofill_action = nullptr;
    QAction* character_autofill_action = nullptr;
    QLabel* retreat_scene_label = nullptr;
    QToolButton* exit_retreat_button = nullptr;

    static const std::array<CanonicalTab, 9> TAB_CANONICAL;

    // The planner refresh protocol; the planner plugs in what each refresh does.
    PlannerRefresh planner;
    void refresh_planner() override { planner.refresh_planner(); }
    void refresh_planner_for_containers(const QList<CardContainer>& containers)
    {
        planner.refresh_planner_for_containers(containers);
    }
    void refresh_planner_for_chapters(const QList<std::shared_ptr<Chapter>>& chapters)
    {
        planner.refresh_planner_for_chapters(chapters);
    }
    void refresh_planner_for_card(const std::shared_ptr<Card>& card) { planner.refresh_planner_for_card(card); }
    [[nodiscard]] PlannerRefresh::Scope suspend_planner_refresh() { return planner.suspend_planner_refresh(); }
    bool _planner_dirty = false;
    bool _bubbles_dirty = false;
    // The planner's selection, board and edits; plugged into the refresh protocol above, which it
    // must not outlive.
    std::unique_ptr<PlannerHost> planner_host;

    // OutlinerHost.
    QUndoStack& undo_stack_for_outliner() override { return *undo_stack; }
    QTreeView* outliner_view() override;
    bool outliner_stats_mode() const override { return stats_mode_enabled; }
    bool outliner_numbers_mode() const override { return numbers_mode_enabled; }
    int words_per_page() const override;
    // Rebuilds the project's lists from the outliner's tree, refreshes the planner, marks the
    // mind map stale.
    void sync_after_outliner_move() override;
    void refresh_current_dynamic_texts() override {}  // the designer's dynamic texts, when the designer exists
    // The shown index-card view reloads its texts while a book, act or chapter is current.
    void refresh_current_index_cards() override;
    void mark_planner_dirty() override { _planner_dirty = true; }

    // IndexCardHost, and the index-card view shown in the Writer's editor area.
    OutlinerModel& index_card_outliner() override { return *outliner_model; }
    QModelIndex _outliner_index_for_obj(const OutlineObject& object) const override;
    IndexCardView* _shown_index_card_view() const;
    void _refresh_index_cards_if_visible();
    // Reloads the view's texts, of every card or only of the card showing `object`.
    void _sync_index_cards_text(const OutlineObject& object = {});
    void _commit_index_card_titles();

    // CommandHost.
    Project& command_project() override { return *project; }
    PlannerRefresh& planner_refresh() override { return planner; }
    OutlineTree* outline_tree() override;
    std::function<void()> keep_outliner_expansion() override;
    void refresh_card_panel_for(const CardContainer&) override {}  // the Writer's card panel, when it exists

    // WriterHost.
    Project* writer_project() override { return project.get(); }
    std::shared_ptr<Scene> writer_current_scene() override { return current_scene; }
    const AppSettings& writer_settings() const override { return settings; }
    QString get_structure_label(const QString& internal_name) const override;
    QTime writer_last_activity() const override { return last_activity_time; }
    void set_writer_last_activity(QTime time) override { last_activity_time = time; }
    int idle_threshold_seconds() const override { return IDLE_THRESHOLD_SECONDS; }
    bool go_to_adjacent_scene(int direction) override;
    void note_writer_enter() override { _writer_scroll_enter_pending = true; }
    void invalidate_typewriter_anchor(const QString&) override {}  // the typewriter scroll, when it exists
    bool zoom_wheel_step(int angle_delta) override;
    SceneEditor* writer_book_editor() override { return book_editor; }
    InternalClipboard& writer_internal_clipboard() override { return internal_clipboard; }
    bool _writer_scroll_enter_pending = false;

    // ---- The Writer host: which scene and version the editors show, loading and storing ----
    // The scene and version whose text an editor holds: its stores go there, whatever scene is
    // current by the time they run.
    struct EditorBinding {
        std::shared_ptr<Scene> scene;
        int version = 1;
        int revision = -1;  // the document's revision when last loaded or stored
        QString text;       // the text then loaded or stored
    };
    EditorBinding _book_binding;
    EditorBinding _screenplay_binding;
    // True while a version is being loaded, so the editors' change signals store nothing.
    bool _suspend_content_save = false;
    // True while the window itself moves the outliner's current item.
    bool _syncing_selection = false;
    static constexpr int SCREENPLAY_STORE_INTERVAL_MS = 400;
    TrailingThrottle* _screenplay_store = nullptr;
    // Writing HTML of a long scene takes longer than a keystroke may, so the book text is stored
    // once typing pauses; everything that depends on it stores it first.
    static constexpr int BOOK_STORE_PAUSE_MS = 500;
    ClockTimer* _book_store = nullptr;
    TrailingThrottle* _stats_refresh = nullptr;
    static constexpr int STATS_RELAYOUT_DELAY_MS = 50;
    ClockTimer* _stats_relayout = nullptr;  // re-tiers the figures once the bar stops being resized
    WriterStatsCounter _stats_counter;

    // The scene's (default: the current scene's) current version; empty without a scene.
    QString get_current_book_content(const Scene* scene = nullptr) const;
    QString get_current_screenplay_content(const Scene* scene = nullptr) const;
    // Words of the HTML's plain text.
    static int get_word_count(const QString& html);
    QString current_writer_mode() const;  // "Book" or "Script"
    void save_current_content_to_version();
    // Stores every editor's waiting text into the scene it belongs to: before the scene, version,
    // mode or spell checking changes, and before every save.
    void _flush_writer_editors();
    void load_version_content(int version);
    void load_scene_content();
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

    // ---- The Writer bar's statistics ----
    // Recounts and shows them, at most every STATS_REFRESH_INTERVAL_MS; the last request always
    // runs. Nothing while another tab is current.
    static constexpr int STATS_REFRESH_INTERVAL_MS = 400;
    void update_stats();
    // Shows the widest row of figures that fits the bar, from the last count.
    void _refresh_stats_display();
    std::optional<WriterStats> _stats_cache;
    qint64 book_project_words = 0;

    // ---- Display scope and sidebar ----
    QString _display_scope = QStringLiteral("Scene");
    QHash<QString, QAction*> _display_actions;
    // Shows whether the continuous view draws lines between its scenes; follows the project.
    QAction* separator_lines_action = nullptr;
    // Scope "Scene", "Chapter", "Act" or "Book", shown around the current scene.
    void _set_display_scope(const QString& scope);
    void sync_sidebar_to_scene(const std::shared_ptr<Scene>& scene);
    void _apply_sidebar_visibility();
    void _show_index_card_view(const OutlineObject& object);
    void _hide_index_card_views();
    void _sync_display_menu_labels();

    // PlannerWindow.
    CommandHost& planner_command_host() override { return *this; }
    QUndoStack& planner_undo_stack() override { return *undo_stack; }
    OutlinerModel* planner_outliner_model() override { return outliner_model; }
    QTreeView* planner_outliner_view() override { return outliner_view(); }
    const AppSettings& planner_settings() const override { return settings; }
    bool show_planner_tags() const override { return planner_show_tags; }
    bool show_planner_summaries() const override { return planner_show_summaries; }
    void show_status_message(const QString& text, int timeout_ms) override;
    QWidget* planner_dialog_parent() override { return this; }
    int& planner_last_theme() override { return last_theme; }
    void navigate_to_outliner_object(const OutlineObject& object) override;
    void _mark_bubbles_changed() override;
    void planner_refreshed() override {}  // the Timeline tab and the continuous view follow, when they exist

    // Spell checking of the Writer's editors, for the running program and the project.
    void toggle_spell_check(bool enabled);

    // The Writer's zoom (50 to 200 %), a view setting of this run.
    void _apply_zoom_to_editors(int percent);
    void zoom_by(int delta);
    void zoom_in();
    void zoom_out();
    void zoom_reset();
    void _on_zoom_combo_activated(int index);
    void _on_zoom_combo_edited();

    // The scene title shows the current scene's name, or "Untitled " and the user's Scene label.
    void update_scene_title();

    // Project lifecycle: New, Open, Save, Save As, the unsaved-changes question and closing.
    void new_project();
    void open_project();
    void open_project_with_path(const QString& path);
    bool save_project();
    bool save_as_project();
    bool _save_to_file(const QString& path);
    // True when it is safe to drop the open project's unsaved work: nothing unsaved, or the
    // user chose Save (and it worked) or Discard.
    bool confirm_save();

    // True while the project has changes that are not saved, pending edits included.
    bool _is_project_dirty() const;
    void _mark_project_clean();
    // Either editor's modified flag went up or down: only the title follows.
    void _on_editor_modification_changed(bool modified);
    // Marks a change made outside the undo stack and the editors' documents (timelines,
    // summaries, sidebar fields, continuous-view blocks, atlas and sources).
    void mark_project_changed() override;
    // Components whose edits wait to be stored (a debounced store, a field committed on leaving
    // it) register how to store them now; every save, close, New and Open runs them first.
    void register_pending_edit_flush(std::function<void()> flush);
    void commit_pending_edits();
    void update_window_title();

    void save_recent_file(const QString& path);
    void _rebuild_recent_projects_menu();
    void _open_recent_project(const QString& path);
    void _clear_recent_projects();

    ordered_json get_ui_state() const;
    void restore_ui_state(const ordered_json& state);
    void apply_project_editor_settings();
    void force_outliner_refresh();

    // Editing the story tree from the outliner pane.
    void add_selected_child();
    void add_book_at_root();
    void add_child(const QModelIndex& parent_index);
    void delete_item(const QModelIndex& index);
    void delete_selected();
    void move_selected_up();
    void move_selected_down();
    void on_add_items_clicked();
    void on_stats_mode_toggled(bool checked);
    void on_numbers_mode_toggled(bool checked);
    void show_outliner_context_menu(const QPoint& position);
    static bool _book_has_paratext(const std::shared_ptr<Book>& book);
    void _add_paratext_to_book(const QModelIndex& book_index);
    OutlinerExpansion _snapshot_outliner_expansion() const;
    void _restore_outliner_expansion(const OutlinerExpansion& snapshot);

    // Undo and redo act on the focused text field's own history first, else on the undo stack.
    void focus_aware_undo();
    void focus_aware_redo();
    void _open_documentation();
    // True when the documentation host answers on its port within the time-out.
    bool _has_internet_for_docs(int timeout_ms = 2000) const;

    // The record of a project file, an archive or the older plain JSON, with what of it was damaged.
    static ProjectRead _read_project_data(const QString& path);
    static bool _has_tvl_extension(const QString& path);
    static QString _ensure_tvl_extension(const QString& path);

    // Where the recent-projects list is kept (tests point it elsewhere).
    QString recent_projects_file;
    // The folder the Open and Save As dialogs start in: the folder last chosen in them, else the
    // folder of the most recent project, else the user's documents folder; never the program's
    // own folder, where a first save would land among its resources.
    QString _dialog_start_folder() const;
    // True for a path inside the program's resource folder, whose files a save must never replace.
    static bool _is_program_resource(const QString& path);
    // A designer state waiting for the Designer tab to be built.
    std::optional<ordered_json> _pending_designer_state;
    bool planner_show_tags = false;
    bool planner_show_summaries = false;

    bool _is_lazy_placeholder(QWidget* widget) const;
    QList<QPointer<LazyTabPlaceholder>> lazy_tab_placeholders() const;

    // Settings: `load_settings` refills `settings` in place (readers hold it by reference) from the
    // defaults and the file; `save_settings` writes it, logging a failure.
    void load_settings();
    void save_settings();
    // Remember the current pane widths now (normally 400 ms after a splitter drag ends).
    void _persist_outliner_splitter_width();
    void _persist_planner_splitter_sizes();
    void toggle_outliner(bool checked);
    void toggle_workarea(bool checked);
    void restore_workarea_state();

    // The tabs in the user's layout: visible entries of `tab_layout`, then the rest.
    QList<std::pair<QString, bool>> _effective_tab_layout() const;
    void apply_tab_layout();
    void on_tab_changed(int index);

    void show_welcome_dialog();

    void _restyle_app();
    void _apply_initial_view_settings();
    void _start_lazy_tab_prewarm();
    void _start_pdf_engine_preload();
    void _prewarm_styles_editor();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_ui();
    void _connect_writer_host();
    // Stores `stored_html()` of an editor whose document is `document`, when it changed since
    // its last load or store; each editor gives its own stored form.
    void _store_editor(const QTextDocument& document, const std::function<QString()>& stored_html,
                       EditorBinding& bound, VersionSlots<QString> Scene::*versions, QString Scene::*mirror);
    void _store_book_editor();
    void _store_screenplay_editor();
    // Sets an editor's text for a scene version and binds the editor to it.
    void _load_book_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version);
    void _load_screenplay_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version);
    // Shows the single editor of the current mode in the editor area and hides everything else.
    void _show_mode_editor();
    // Scrolls the screenplay page sideways, when it is wider than its pane, to show the caret.
    void _keep_screenplay_caret_in_view();
    void _apply_spell_check_to_editors();
    void _recount_stats();
    // A scene or chapter chosen in the outliner becomes the planner's selection.
    void _mirror_outliner_choice_into_planner(const OutlineObject& object);
    // A rename in the outliner (or its undo) shows at once in the Writer's scene title.
    void _refresh_title_of_renamed_scene(const QModelIndex& top_left, const QModelIndex& bottom_right);
    void _show_stats_row(const QStringList& pieces);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void _build_tool_palette();
    QToolButton* _add_tool_button(const QString& tooltip, const QString& icon, bool checkable);
    void _build_outliner_pane();
    void _build_tabs();
    QWidget* _build_writer_tab();
    QWidget* _build_stats_bar();
    QWidget* _build_compass_pane();
    QWidget* _build_screenplay_pane();
    void _add_lazy_tab(QPointer<QWidget>& page, const QString& label, const std::function<QWidget*()>& factory);
    // The member holding the page of a canonical tab key; throws for an unknown key.
    QPointer<QWidget>& _page_for_key(const QString& key);
    void _apply_outliner_width();
    void _set_sidebar_visible(QWidget* page, bool visible);
    void setup_menu();
    void setup_shortcuts();
    // Steps of New and Open after the new project is built.
    void _open_path(const QString& path);
    QModelIndex _selected_outliner_index() const;
    std::optional<QString> _ask_for_name(const QString& type);
    void _expand_after_add(const QModelIndex& parent);
    void _insert_named(const QModelIndex& parent, int row, const QString& type);
    void _move_selected_by(int step);
    void _rebuild_module_menu();
    void _toggle_tabs_via_menu();
    void _toggle_tools_via_menu();
    void _open_built_project(std::unique_ptr<Project> built, const QString& path, const ordered_json& record,
                             const QStringList& damage);
    // Tells the writer what did not open and how the damaged original is kept.
    void _report_open_problems(const QString& path, const QStringList& damage, const QStringList& refused_styles);
    void _install_project(std::unique_ptr<Project> built);
    void _take_designer_state(const ordered_json& designer);
    void _prepare_project_for_save();
    // Marks the project clean after `delay_ms`, unless a real edit happened meanwhile.
    void _schedule_late_clean(int delay_ms);
    void _note_change();

    // A project file that opened damaged, until its original has been kept aside by the first
    // save over it.
    std::optional<QString> damaged_original_;
    bool project_changed_ = false;
    quint64 change_generation_ = 0;
    QList<std::function<void()>> pending_edit_flushes_;
    QMenu* recent_projects_menu = nullptr;
    QString last_dialog_folder_;  // the folder of the last file chosen in Open or Save As
    QMenu* module_menu = nullptr;
    bool first_show_done_ = false;
    bool pdf_preload_started_ = false;
    bool tab_change_suspended_ = false;
    QPointer<QWidget> previous_tab_;
    QList<QPointer<LazyTabPlaceholder>> _lazy_tab_placeholders;
    LazyTabPrewarmScheduler* _lazy_prewarm = nullptr;
    PaneWidthMemory* outliner_width_memory_ = nullptr;
    PaneWidthMemory* planner_width_memory_ = nullptr;
    QHash<QString, QIcon> tab_icons_;
};
