// The one top-level window: it builds the tool palette, the outliner pane, the tabs and the menus,
// owns the components that do the work (the project session, the Writer, the planner, the
// Publisher, the Timeline, the importers) and wires them to each other and to its chrome.
// Components reach the window through small adapters, one per subsystem.
#pragma once

#include "model/app_settings.h"
#include "model/outline_object.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

struct SourcesClipboardEntry;
class AssetPackImports;
class ImporterWindow;
class BackupManager;
class MindmapTab;
class CardOperations;
class AtlasAdapter;
class AtlasLinks;
class AtlasLinksAdapter;
class CompassAdapter;
class CompassController;
class FilterWidget;
class FinderAdapter;
class GalleryAdapter;
class ImporterAdapter;
class ScrivenerExchange;
class FinderDialog;
class GalleryWidget;
class InventoryApp;
class LazyTabPlaceholder;
class LazyTabPrewarmScheduler;
class MindmapFollower;
class OutlineAdapter;
class PlannerAdapter;
class WriterAdapter;
class OutlineEditor;
class OutlinerModel;
class OutlinerTreeView;
class PaneWidthMemory;
class PlannerHost;
class PlannerTab;
class PublisherAdapter;
class DesignerAdapter;
class DesignerTabHost;
class DesignedBookAdapter;
class DesignerTemplateImport;
class DesignerHost;
class ProjectSession;
class PublisherWidget;
class RozodezAdapter;
class StylesEditorHost;
class QAction;
class QItemSelectionModel;
class QMenu;
class QSplitter;
class QTabWidget;
class StudioContext;
class TimelineAdapter;
class TimelineWidget;
class ToolPalette;
class TreatmentExport;
class WriterController;

// One tab of the fixed canonical table: its key and its title.
struct CanonicalTab {
    const char* key;
    const char* title;
};

// The components a window owns, each built once and living as long as the window.
struct WindowComponents {
    WriterController& writer;
    CompassController& compass;
    PlannerHost& planner;
    // Fills the planner's Add and Edit Card hooks.
    CardOperations& card_operations;
    BackupManager& backup_manager;
    // Edits the story tree from the outliner pane, its context menu and the tool palette.
    OutlineEditor& outline_editor;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static const std::array<CanonicalTab, 9> TAB_CANONICAL;

    MainWindow();
    ~MainWindow() override;

    // The shared services, built before every component and handed to each.
    StudioContext& context() const { return *context_; }
    // The open project's session, one of the shared services.
    ProjectSession& session() const { return *session_; }
    // The components the window owns; a new subsystem adds its component here.
    WindowComponents components() const
    {
        return {*writer_, *compass_, *planner_host_, *card_operations_, *backup_manager_, *outline_editor_};
    }
    // The window's own parts. The settings are changed in place: components hold them by reference.
    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }
    OutlinerTreeView* outliner() const { return outliner_; }
    ToolPalette& tool_palette() const { return *tool_palette_; }
    QTabWidget* tabs() const { return tabs_; }
    // The page of a canonical tab key ("writer", "planner", ...); a lazily built tab gives its
    // placeholder until it is built. Throws for an unknown key.
    QWidget* tab_page(const QString& key) const;
    // Makes the tab of `key` the current one, building it first when it is built on demand; false
    // when it could not be built or is not in the tab bar.
    bool show_built_tab(const QString& key);
    // The Styles Editor, which the Publisher shows as its Style Editor page.
    StylesEditorHost& styles_editor_host() const { return *styles_editor_host_; }
    // The Publisher and Timeline pages once their lazy tabs are built; none before.
    PublisherWidget* publisher_page() const;
    TimelineWidget* timeline_page() const;
    // The mind map's tab once built; none before.
    MindmapTab* mindmap_page() const;

    // Shows the Sources tab at the item of the folder; the planner, the mind map, the compass and
    // the Atlas ask for it.
    void open_source_item(const QString& album, const QString& item_id);

    // Starts the PDF engine in the background, once: on the first show, on the Publisher tab, on
    // Quick Publish.
    void start_pdf_engine_preload();

    // The Atlas page once its lazy tab is built; none before.
    InventoryApp* atlas_page() const;

    // The Sources page once its lazy tab is built; none before.
    GalleryWidget* gallery_page() const;
    // What the Sources tab's Copy put there last, for the designer to paste; not saved.
    const QList<SourcesClipboardEntry>& sources_clipboard() const;
    // What the page designer asks of the window.
    DesignerHost& designer_host() const;
    // Quick capture (Ctrl+K): a fresh modal dialog that files a new Sources item.
    void open_rozodez();

    // The Finder (the tool palette's button and Ctrl+F): made on first use, then shown again.
    void show_finder();
    FinderDialog* finder() const;

    // Quick Publish (the tool palette's button and Ctrl+P): builds the Publisher first when its
    // tab has not been built yet.
    void run_quick_publish();
    // File > Export > Word Document: the Quick Publish book as a Word document, from the Publisher
    // built first when needed.
    void export_word_document();
    // File > Import > Word Document, Fountain Script and Final Draft Script: the importer window,
    // which adds its book on success.
    void launch_word_importer();
    void launch_fountain_importer();
    void launch_fdx_importer();
    // The Designer's dynamic texts follow the outliner's current object and the story's changes.
    void refresh_current_dynamic_texts();
    // One undo step named `undo_text`; a null book is reported, not added.
    void add_imported_book(std::shared_ptr<Book> book, const QString& undo_text);
    // File > Export > Final Draft: the project as it stands, waiting edits included.
    void export_final_draft();
    // File > Export > Treatment (PDF): the project's overview; the export keeps its latest run's
    // reports alive.
    TreatmentExport& treatment_export() const { return *treatment_export_; }
    // File > Import and Export > Scrivener Project.
    ScrivenerExchange& scrivener_exchange() const { return *scrivener_exchange_; }
    DesignerTemplateImport& designer_template_import() const { return *designer_template_import_; }

    // The view state kept in the project file, and the project's choices shown in the window.
    ordered_json get_ui_state() const;
    void restore_ui_state(const ordered_json& state);
    // Selects the first selected outliner row again, so every handler of the current row runs once
    // more.
    void force_outliner_refresh();

    // The tool palette's outliner and sidebar buttons; they change the current view only.
    void toggle_outliner(bool checked);
    void toggle_workarea(bool checked);
    void restore_workarea_state();

    // The tabs in the user's layout: visible entries of `tab_layout`, then the rest.
    QList<std::pair<QString, bool>> effective_tab_layout() const;
    void apply_tab_layout();
    // The Tab Editor, modal over the window (main_window_tabs.cpp).
    void open_tab_editor();
    // The tab bar or the tool palette only, the Module menu's labels following; the Settings tab
    // owns the `show_tabs` and `show_toolbar` defaults.
    void set_tabs_visible(bool visible);
    void set_tools_visible(bool visible);
    // The context menus, not yet shown; they delete themselves on closing.
    QMenu* tab_bar_context_menu();
    QMenu* toolbar_context_menu();
    // True for a tab page that waits to be built.
    bool is_lazy_placeholder(QWidget* widget) const;
    QList<QPointer<LazyTabPlaceholder>> lazy_tab_placeholders() const { return lazy_tab_placeholders_; }

    // Undo and redo act on the focused text field's own history first, else on the undo stack.
    void focus_aware_undo();
    void focus_aware_redo();
    // Help > Documentation: the online pages when they answer, else the shipped ones.
    void open_documentation();
    void show_certificate_dialog();

    // Ctrl+R and Writing > Retreat Mode: the Writer alone, without the window's chrome, and back.
    void toggle_retreat_mode();

    // Start-up's last step: the welcome, or a new project when the writer asked for none.
    void show_welcome_dialog();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows an import window that adds its book to the project.
    void launch_importer(ImporterWindow* importer);
    // The first show's background work after the PDF engine: the lazily built tabs.
    void _start_lazy_tab_prewarm();
    // Construction (main_window.cpp, main_window_layout.cpp).
    void _create_components();
    // The views that follow the open project listen to the session's announcements here.
    void _connect_session();
    void setup_ui();
    void _build_tool_palette();
    void _build_outliner_pane();
    // Made with the outliner's view; the tool palette's outline buttons and the Writer follow it.
    void _create_outline_editor();
    void _build_tabs();
    void _add_lazy_tab(QPointer<QWidget>& page, const QString& label, const std::function<QWidget*()>& factory);
    // The member holding the page of a canonical tab key; throws for an unknown key.
    static QPointer<QWidget> MainWindow::*_page_member(const QString& key);
    QPointer<QWidget>& _page_for_key(const QString& key);
    void _apply_initial_view_settings();
    void _fit_first_size_to_tabs();
    void _restyle_app();
    void _set_sidebar_visible(QWidget* page, bool visible);
    void on_tab_changed(int index);
    PlannerTab* _make_planner();
    PublisherWidget* _make_publisher();
    // The Publisher page, built now when its tab has not been yet.
    PublisherWidget* _built_publisher_page();
    GalleryWidget* _make_sources();
    InventoryApp* _make_atlas();
    TimelineWidget* _make_timeline();
    FilterWidget* _make_timeline_filter();
    QWidget* _make_timeline_work_boxes(FilterWidget& filter);
    MindmapTab* _make_mindmap_tab();
    // The lazily built pages that follow the open project take the new one.
    void _follow_project_in_pages();

    // The Finder follows the session: no result outlives its project, a new project a new Finder.
    void _connect_finder();

    // The session's announcements (main_window_project.cpp).
    void _show_replaced_project();
    void _show_new_project();
    void _show_opened_project(const ordered_json& record);
    void apply_project_editor_settings();

    // Menus and shortcuts (main_window_menus.cpp).
    void setup_menu();
    void setup_shortcuts();
    void _rebuild_recent_projects_menu();
    void _rebuild_module_menu();
    void _toggle_tabs_via_menu();
    void _toggle_tools_via_menu();
    // The zoom keys on the page shown: whole steps in (positive) or out, or 0 for the usual size.
    // The Publisher's preview zooms (0 fits it to the width), 0 shows the whole mind map on the
    // Bubbles tab, and the Writer's editors zoom otherwise.
    void _zoom_shown_page(int steps);
    // The entries the Module menu and the context menus share (main_window_tabs.cpp).
    void _setup_tab_context_menus();
    void _add_tabs_toggle(QMenu& menu);
    void _add_tools_toggle(QMenu& menu);
    void _add_tab_editor_entry(QMenu& menu);
    void _show_tab_bar_context_menu(const QPoint& pos);
    void _show_toolbar_context_menu(const QPoint& pos);
    // Makes `widget` the current tab when it is one.
    void _activate_tab_by_widget(QWidget* widget);
    void _sync_display_menu_labels();
    // True when the documentation host answers on its port within the time-out.
    bool _has_internet_for_docs(int timeout_ms = 2000) const;

    // Retreat mode learns which chrome it hides (main_window_retreat.cpp).
    void _connect_retreat_mode();

    AppSettings settings_;
    ProjectSession* session_ = nullptr;
    BackupManager* backup_manager_ = nullptr;
    // File > Import > Torvel Assets.
    AssetPackImports* asset_packs_ = nullptr;
    OutlinerModel* outliner_model_ = nullptr;
    // The outliner view's selection, made before the view so components can follow it from their
    // construction.
    QItemSelectionModel* outliner_selection_ = nullptr;
    std::unique_ptr<StudioContext> context_;
    // What the components ask of the window, one adapter per subsystem. Declared before the
    // planner, which plugs into the outline adapter's refresh protocol and must not outlive it.
    std::unique_ptr<MindmapFollower> mindmap_follower_;
    std::unique_ptr<OutlineAdapter> outline_adapter_;
    std::unique_ptr<PlannerAdapter> planner_adapter_;
    std::unique_ptr<WriterAdapter> writer_adapter_;
    std::unique_ptr<FinderAdapter> finder_adapter_;
    std::unique_ptr<TimelineAdapter> timeline_adapter_;
    std::unique_ptr<AtlasLinksAdapter> atlas_links_adapter_;
    std::unique_ptr<AtlasLinks> atlas_links_;  // every tag pill's pictures and jumps
    std::unique_ptr<AtlasAdapter> atlas_adapter_;
    std::unique_ptr<ImporterAdapter> importer_adapter_;
    std::unique_ptr<CompassAdapter> compass_adapter_;
    std::unique_ptr<PublisherAdapter> publisher_adapter_;
    std::unique_ptr<DesignerAdapter> designer_adapter_;
    DesignerTabHost* designer_tab_host_ = nullptr;  // a child of the window
    std::unique_ptr<DesignedBookAdapter> designed_book_adapter_;
    DesignerTemplateImport* designer_template_import_ = nullptr;  // a child of the window
    TreatmentExport* treatment_export_ = nullptr;  // a child of the window
    ScrivenerExchange* scrivener_exchange_ = nullptr;  // a child of the window
    // Made with the outline editor, whose current row the Sources tab follows.
    std::unique_ptr<GalleryAdapter> gallery_adapter_;
    std::unique_ptr<RozodezAdapter> rozodez_adapter_;
    StylesEditorHost* styles_editor_host_ = nullptr;
    WriterController* writer_ = nullptr;
    CompassController* compass_ = nullptr;
    std::unique_ptr<PlannerHost> planner_host_;
    // Fills the planner's Add and Edit Card hooks; a child of the window, so it outlives the planner.
    CardOperations* card_operations_ = nullptr;

    ToolPalette* tool_palette_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* outliner_container_ = nullptr;
    OutlinerTreeView* outliner_ = nullptr;
    OutlineEditor* outline_editor_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QHash<QString, QIcon> tab_icons_;
    // Tab pages; a lazily built tab holds its placeholder until it is built.
    QPointer<QWidget> writer_tab_;
    QPointer<QWidget> planner_tab_;
    QPointer<QWidget> atlas_tab_;
    QPointer<QWidget> timeline_widget_;
    QPointer<QWidget> mindmap_tab_;
    QPointer<QWidget> gallery_widget_;
    QPointer<QWidget> designer_tab_;
    QPointer<QWidget> publisher_widget_;
    QPointer<QWidget> settings_widget_;
    QList<QPointer<LazyTabPlaceholder>> lazy_tab_placeholders_;
    LazyTabPrewarmScheduler* lazy_prewarm_ = nullptr;
    PaneWidthMemory* outliner_width_memory_ = nullptr;
    PaneWidthMemory* planner_width_memory_ = nullptr;
    bool tab_change_suspended_ = false;
    // The page shown before the current one, for what leaving a tab undoes.
    QPointer<QWidget> shown_page_;

    QMenu* recent_projects_menu_ = nullptr;
    QMenu* module_menu_ = nullptr;
    QHash<QString, QAction*> display_actions_;
    // Shows whether the continuous view draws lines between its scenes; follows the project.
    QAction* separator_lines_action_ = nullptr;

    QPointer<FinderDialog> finder_;

    bool first_show_done_ = false;
    bool pdf_preload_started_ = false;
};
