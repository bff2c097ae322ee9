// The one top-level window and hub of the program: it owns the open project, the settings and
// the undo stack, builds the tool palette, the outliner pane and the tabs, and every component
// reaches the shared state through it.
#pragma once

#include "model/app_settings.h"
#include "model/command_host.h"
#include "model/outline_object.h"
#include "model/planner_refresh.h"
#include "model/project.h"
#include "outline/outliner_host.h"
#include "writer/writer_host.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTime>

#include <array>
#include <functional>
#include <memory>

class FeaturePlaceholder;
class LazyTabPlaceholder;
class LazyTabPrewarmScheduler;
class OutlinerModel;
class OutlinerTreeView;
class PaneWidthMemory;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QUndoStack;
class SceneEditor;
class ScreenplayEdit;
class ScreenplayToolBinding;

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

class MainWindow : public QMainWindow, public OutlinerHost, public CommandHost, public WriterHost {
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
    void refresh_current_index_cards() override {}    // the index-card view, when it exists
    void mark_planner_dirty() override { _planner_dirty = true; }

    // CommandHost.
    Project& command_project() override { return *project; }
    PlannerRefresh& planner_refresh() override { return planner; }
    OutlineTree* outline_tree() override;
    void refresh_card_panel_for(const CardContainer&) override {}  // the Writer's card panel, when it exists

    // WriterHost.
    Project* writer_project() override { return project.get(); }
    std::shared_ptr<Scene> writer_current_scene() override { return current_scene; }
    const AppSettings& writer_settings() const override { return settings; }
    QString get_structure_label(const QString& internal_name) const override;
    QTime writer_last_activity() const override { return last_activity_time; }
    void set_writer_last_activity(QTime time) override { last_activity_time = time; }
    int idle_threshold_seconds() const override { return IDLE_THRESHOLD_SECONDS; }
    bool go_to_adjacent_scene(int) override { return false; }  // scene navigation, with the Writer host
    void note_writer_enter() override { _writer_scroll_enter_pending = true; }
    void invalidate_typewriter_anchor(const QString&) override {}  // the typewriter scroll, when it exists
    bool zoom_wheel_step(int angle_delta) override;
    SceneEditor* writer_book_editor() override { return book_editor; }
    InternalClipboard& writer_internal_clipboard() override { return internal_clipboard; }
    bool _writer_scroll_enter_pending = false;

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
    // Marks a change made outside the undo stack and the editors' documents (timelines,
    // summaries, sidebar fields, continuous-view blocks, atlas and sources).
    void mark_project_changed();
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

    static bool _has_tvl_extension(const QString& path);
    static QString _ensure_tvl_extension(const QString& path);

    // Where the recent-projects list is kept (tests point it elsewhere).
    QString recent_projects_file;
    // A designer state waiting for the Designer tab to be built.
    std::optional<ordered_json> _pending_designer_state;
    bool planner_show_tags = false;
    bool planner_show_summaries = false;

    bool _is_lazy_placeholder(QWidget* widget) const;
    QList<QPointer<LazyTabPlaceholder>> lazy_tab_placeholders() const;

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
    void _open_built_project(std::unique_ptr<Project> built, const QString& path, const ordered_json& record);
    void _install_project(std::unique_ptr<Project> built);
    void _take_designer_state(const ordered_json& designer);
    void _prepare_project_for_save();
    // Marks the project clean after `delay_ms`, unless a real edit happened meanwhile.
    void _schedule_late_clean(int delay_ms);
    void _note_change();

    bool project_changed_ = false;
    quint64 change_generation_ = 0;
    QList<std::function<void()>> pending_edit_flushes_;
    QMenu* recent_projects_menu = nullptr;
    QMenu* module_menu = nullptr;
    bool first_show_done_ = false;
    bool tab_change_suspended_ = false;
    QPointer<QWidget> previous_tab_;
    QList<QPointer<LazyTabPlaceholder>> _lazy_tab_placeholders;
    LazyTabPrewarmScheduler* _lazy_prewarm = nullptr;
    PaneWidthMemory* outliner_width_memory_ = nullptr;
    QHash<QString, QIcon> tab_icons_;
};
