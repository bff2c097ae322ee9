/*
 * Assembles the main window: it sets a starting geometry, creates the components in dependency
 * order, wires them to the project session, and applies the stored view settings. The constructor
 * makes the palette, components and interface before the first show, because that show's event
 * handler schedules the slow background work. From then on session signals drive the window:
 * project changes refresh the pages, and an approaching save collects what the Writer, the
 * Publisher and the mind map still hold. Page members may point to a placeholder, so code here
 * checks a page's type before using it.
 */
#include "app/main_window.h"

#include "app/asset_pack_imports.h"
#include "app/atlas_adapter.h"
#include "app/atlas_links_adapter.h"
#include "app/compass_adapter.h"
#include "app/designer_adapter.h"
#include "app/designed_book_adapter.h"
#include "app/designer_tab_host.h"
#include "app/designer_template_import.h"
#include "app/finder_adapter.h"
#include "app/gallery_adapter.h"
#include "app/importer_adapter.h"
#include "app/interface_fonts.h"
#include "app/lazy_tabs.h"
#include "app/mindmap_follower.h"
#include "app/outline_adapter.h"
#include "app/pane_width_memory.h"
#include "app/planner_adapter.h"
#include "app/publisher_adapter.h"
#include "app/rozodez_adapter.h"
#include "app/scrivener_exchange.h"
#include "app/styles_editor_host.h"
#include "app/startup_log.h"
#include "app/timeline_adapter.h"
#include "app/tool_palette.h"
#include "app/welcome_dialog.h"
#include "app/writer_adapter.h"
#include "atlas/atlas_links.h"
#include "atlas/gallery_widget.h"
#include "atlas/inventory_app.h"
#include "designer/draw_main_window.h"
#include "outline/outline_editor.h"
#include "widgets/tag_pill_bar.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "mindmap/mindmap_tab.h"
#include "planning/card_operations.h"
#include "planning/planner_host.h"
#include "timeline/timeline_widget.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "publishing/pdf_engine.h"
#include "publishing/publisher_widget.h"
#include "publishing/treatment_export.h"
#include "session/backup_manager.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/compass_controller.h"
#include "writer/writer_controller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcWindow, "app.main_window")

namespace {

// All three delays count from the same first show, not from each other: the PDF engine starts at 3
// s, the Styles Editor 2 s after it and the lazy tabs 3 s after that. Changing one does not move
// the others.
constexpr int FIRST_SHOW_PDF_PRELOAD_MS = 3000;
constexpr int FIRST_SHOW_STYLES_EDITOR_MS = 5000;
constexpr int FIRST_SHOW_LAZY_TABS_MS = 8000;

}  // namespace

// The array's length is part of its type, here and in the header. An extra row does not compile
// until both counts are raised, while a missing row would leave an entry with null key and title.
const std::array<CanonicalTab, 9> MainWindow::TAB_CANONICAL{{
    {"writer", "Writer"},
    {"planner", "Planner"},
    {"atlas", "Atlas"},
    {"timeline", "Timeline"},
    {"bubbles", "Bubbles"},
    {"sources", "Sources"},
    {"designer", "Designer"},
    {"publisher", "Publisher"},
    {"settings", "Settings"},
}};

MainWindow::MainWindow() : settings_(AppSettings::for_data_folder())
{
    setWindowTitle(QStringLiteral("Torvel"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size(int(available.width() * 0.85), int(available.height() * 0.85));
        // This is the geometry without maximizing: 85% of the free screen area, centred. A free
        // area of 1920 by 1040 at the origin gives a size of 1632 by 884; its centre (959, 519)
        // less half the size puts the top left corner at (143, 77).
        setGeometry(QRect(available.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    setMinimumSize(800, 600);
    // Refilled in place: components hold the settings by reference.
    settings_.load();
    guarded(lcWindow(), "Could not apply atlas icon size at startup:", [this] {
        // A missing key counts as "Medium"; a stored value is passed on as the JSON it is, without
        // a type check here.
        const ordered_json* size = json_find(settings_.values, "atlas_icon_size");
        set_pill_icon_size(size ? *size : ordered_json("Medium"));
    });
    setAttribute(Qt::WA_QuitOnClose);

    _build_tool_palette();
    _create_components();

    // Painting is off while the interface is half built. The catch branch turns it on again before
    // rethrowing, so a failed set-up does not leave updates disabled and the caller still gets the
    // exception.
    setUpdatesEnabled(false);
    try {
        setup_ui();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    // Needs the palette, the tabs and the outliner pane, so it has to follow the set-up above.
    _apply_initial_view_settings();
    setup_menu();
    setup_shortcuts();
    _setup_tab_context_menus();
    _connect_retreat_mode();
    writer_->start();
    compass_->start();
    session_->update_window_title();

    showMaximized();  // the first show: starts the first-show timers
    guarded(lcWindow(), "Could not re-apply the interface font to pop-ups", [] { force_font_on_popup_widgets(); });
    session_->start_clean("Could not initialise clean project state at startup");
    // A zero timer fires once control is back in the event loop, so the fonts are applied after
    // this constructor has finished.
    QTimer::singleShot(0, this, &MainWindow::_restyle_app);
}

// Members are destroyed after this body, and child widgets later still, in the base class. Without
// the explicit delete the pages would outlive the adapters held by unique_ptr.
MainWindow::~MainWindow()
{
    // The pages and the outliner call into the components while they close; they go first.
    delete centralWidget();
    // Pairs with install_tag_links() in _create_components(), and must run while atlas_links_
    // still exists, since what was installed is a plain pointer to it.
    uninstall_tag_links(atlas_links_.get());
}

// The order is one of dependency: constructors receive dereferenced pointers to objects made
// further up, so moving a line above one it uses would dereference null. The unique_ptr members
// are destroyed in reverse order of their declaration in the class, not of their creation here.
void MainWindow::_create_components()
{
    session_ = new ProjectSession(settings_, this);
    session_->set_view_state_source([this] { return get_ui_state(); });
    outliner_model_ = new OutlinerModel(&session_->project(), this);
    outliner_selection_ = new QItemSelectionModel(outliner_model_, this);
    context_ = std::make_unique<StudioContext>(*session_, session_->undo_stack(), *outliner_model_,
                                               *outliner_selection_, settings_);
    mindmap_follower_ = std::make_unique<MindmapFollower>(*this, *context_);
    outline_adapter_ = std::make_unique<OutlineAdapter>(*this, *context_, *mindmap_follower_);
    // The adapter needs the context and the context needs the model, so the model cannot get its
    // adapter at construction; the link back is set once both exist.
    outliner_model_->main_window = outline_adapter_.get();
    planner_adapter_ = std::make_unique<PlannerAdapter>(*this, *outline_adapter_, *mindmap_follower_);
    writer_adapter_ = std::make_unique<WriterAdapter>(*this, *outline_adapter_, *mindmap_follower_);
    finder_adapter_ = std::make_unique<FinderAdapter>(*this);
    timeline_adapter_ = std::make_unique<TimelineAdapter>(*context_);
    atlas_links_adapter_ = std::make_unique<AtlasLinksAdapter>(*this);
    atlas_adapter_ = std::make_unique<AtlasAdapter>(*this);
    atlas_links_ = std::make_unique<AtlasLinks>(*atlas_links_adapter_);
    install_tag_links(atlas_links_.get());
    writer_ = new WriterController(*context_, *writer_adapter_, this);
    importer_adapter_ = std::make_unique<ImporterAdapter>(*context_, *writer_, *this);
    planner_host_ = std::make_unique<PlannerHost>(*context_, *planner_adapter_);
    compass_adapter_ = std::make_unique<CompassAdapter>(*planner_host_, *this);
    compass_ = new CompassController(*writer_, *context_, *compass_adapter_, this);
    publisher_adapter_ = std::make_unique<PublisherAdapter>(*this, *context_, *writer_);
    designer_adapter_ = std::make_unique<DesignerAdapter>(*this);
    designer_tab_host_ = new DesignerTabHost(*session_, *designer_adapter_, *outliner_selection_, this);
    designed_book_adapter_ = std::make_unique<DesignedBookAdapter>(DesignedBookWindowParts{
        *session_, settings_, *publisher_adapter_, *designer_tab_host_,
        [this] {
            // Runs on request, not now. Once the tab is built, designer_tab_ holds the real page,
            // the cast gives null and a further call does nothing.
            if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(designer_tab_))
                placeholder->materialize();
        },
        *outliner_model_, *outliner_selection_, *this});
    designer_template_import_ = new DesignerTemplateImport(*this, *context_, *designer_tab_host_);
    styles_editor_host_ = new StylesEditorHost(*this, *context_);
    treatment_export_ = new TreatmentExport(*publisher_adapter_, this);
    scrivener_exchange_ = new ScrivenerExchange(*this, *context_, *session_);
    card_operations_ = new CardOperations(*planner_host_, this);
    // The callback reads the Writer's last activity at the moment it is called, so writer_ has to
    // exist before the manager starts.
    backup_manager_ = new BackupManager(
        settings_, *session_, [this] { return writer_->writer_last_activity(); }, this);
    backup_manager_->start();
    asset_packs_ = new AssetPackImports(*this);
    // Connected after the components are made, because some of them are receivers themselves and
    // connect() refuses a null receiver.
    _connect_session();
    _connect_finder();
    connect(writer_, &WriterController::display_scope_changed, this, [this](const QString& scope) {
        // A scope without a menu action yields null from the hash and is ignored, which also
        // covers signals sent before the menus are built.
        if (QAction* action = display_actions_.value(scope))
            action->setChecked(true);
    });
}

// Handlers of one signal run in the order they are connected. On project_replaced the window is
// updated first, then the built pages, then the mind map; on about_to_save the Writer stores
// before the Publisher and the mind map.
void MainWindow::_connect_session()
{
    connect(session_, &ProjectSession::title_changed, this, &QWidget::setWindowTitle);
    // An outliner edit brings its rows into the project a turn later; a save in that same turn
    // must not write the tree as it was.
    session_->register_pending_edit_flush([this] { outliner_model_->run_pending_sync(); });
    connect(session_, &ProjectSession::project_closing, this,
            [this] { designed_book_adapter_->end_run_for_closed_project(); });
    connect(session_, &ProjectSession::project_replaced, this, &MainWindow::_show_replaced_project);
    connect(session_, &ProjectSession::project_replaced, this, &MainWindow::_follow_project_in_pages);
    connect(session_, &ProjectSession::project_created, this, &MainWindow::_show_new_project);
    connect(session_, &ProjectSession::project_opened, this, &MainWindow::_show_opened_project);
    connect(session_, &ProjectSession::about_to_save, writer_, &WriterController::store_into_project_for_save);
    connect(session_, &ProjectSession::about_to_save, this, [this] {
        // Until its lazy tab is built there is no Publisher page, and so nothing of it to store.
        if (PublisherWidget* publisher = publisher_page())
            publisher->save_settings_to_project();
    });
    connect(session_, &ProjectSession::about_to_save, this, [this] { mindmap_follower_->store_for_save(); });
    connect(session_, &ProjectSession::project_replaced, this,
            [this] { mindmap_follower_->follow_project_replaced(); });
    connect(session_, &ProjectSession::recent_projects_changed, this, &MainWindow::_rebuild_recent_projects_menu);
}

// The order of the questions matters: if the Styles Editor refuses to close, the save prompt is
// not shown. The designed-book run is stopped only after both agree, so a cancelled close leaves
// it running.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (styles_editor_host_->confirm_close() && session_->confirm_save()) {
        designed_book_adapter_->stop_run();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Views ----

void MainWindow::_apply_initial_view_settings()
{
    guarded(lcWindow(), "Initial view setting show_outliner failed:", [this] {
        const bool show = settings_.flag("show_outliner", true);
        // With the button's signals blocked, setChecked() cannot trigger a handler as well. The
        // direct call below applies the state even when the button already had it and would have
        // sent no signal.
        const QSignalBlocker block(tool_palette_->outliner_toggle_btn);
        tool_palette_->outliner_toggle_btn->setChecked(show);
        toggle_outliner(show);
    });
    guarded(lcWindow(), "Initial view setting show_workarea failed:", [this] {
        const QSignalBlocker block(tool_palette_->workarea_btn);
        tool_palette_->workarea_btn->setChecked(settings_.flag("show_workarea", true));
        // Reads the state back from the button, so the button must be set first.
        restore_workarea_state();
    });
    guarded(lcWindow(), "Initial view setting show_tabs failed:", [this] {
        tabs_->tabBar()->setVisible(settings_.flag("show_tabs", true));
    });
    guarded(lcWindow(), "Initial view setting show_toolbar failed:", [this] {
        tool_palette_->setVisible(settings_.flag("show_toolbar", true));
    });
    guarded(lcWindow(), "Initial view setting default_zoom_level failed:", [this] {
        // A stored 300 becomes 200 and a stored 20 becomes 50. Clamping happens in 64 bits before
        // the cast to int, so a huge stored number cannot wrap round into the range.
        writer_->_apply_zoom_to_editors(int(std::clamp<qint64>(settings_.integer("default_zoom_level", 100), 50, 200)));
    });
}

void MainWindow::_restyle_app()
{
    guarded(lcWindow(), "Font cascade fix failed", [this] {
        const qint64 size = settings_.integer("ui_font_size", DEFAULT_UI_FONT_SIZE);
        // Sizes are held between 8 and 18, so a stored 24 gives 18.
        apply_ui_font(settings_.string("ui_font_role", QStringLiteral("serif")), int(std::clamp<qint64>(size, 8, 18)));
        force_font_on_popup_widgets();
    });
}

// The pane is made visible before its width is restored, because a splitter gives a hidden pane no
// room. When hiding, the sizes act as weights: 0 and 1 hand the whole width to the second pane.
void MainWindow::toggle_outliner(bool checked)
{
    outliner_container_->setVisible(checked);
    if (checked)
        outliner_width_memory_->apply();
    else
        splitter_->setSizes({0, 1});
}

// Picks the call by the page's runtime type. A page of another type, or null, is left as it is, so
// a new page with a sidebar needs its own branch here.
void MainWindow::_set_sidebar_visible(QWidget* page, bool visible)
{
    if (auto* designer = qobject_cast<DesignerWidget*>(page))
        designer->draw_main().toggle_sidebar(visible);
    else if (auto* planner = qobject_cast<PlannerTab*>(page))
        planner->set_sidebar_visible(visible);
    else if (auto* mindmap = qobject_cast<MindmapTab*>(page))
        mindmap->set_sidebar_visible(visible);
    else if (auto* publisher = qobject_cast<PublisherWidget*>(page))
        publisher->set_right_sidebar_visible(visible);
    else if (auto* timeline = qobject_cast<TimelineWidget*>(page))
        timeline->set_work_sidebar_visible(visible);
    else if (auto* gallery = qobject_cast<GalleryWidget*>(page))
        gallery->set_sidebar_visible(visible);
    else if (auto* atlas = qobject_cast<InventoryApp*>(page))
        atlas->set_sidebar_visible(visible);
}

// Affects only the current tab. The Writer's work area goes through its controller, while the
// Settings page and tabs not yet built are skipped.
void MainWindow::toggle_workarea(bool checked)
{
    QWidget* page = tabs_->currentWidget();
    if (page == writer_tab_)
        writer_->toggle_workarea(checked);
    else if (page != settings_widget_ && !is_lazy_placeholder(page))
        _set_sidebar_visible(page, checked);
}

// The palette button is the only record of the wanted state, so calling this after the current
// page changes brings that page into line with it.
void MainWindow::restore_workarea_state() { toggle_workarea(tool_palette_->workarea_btn->isChecked()); }

// ---- First show ----

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window is hidden and shown again. The flag is set before the
    // state change below, so a show event caused by that change returns here.
    if (first_show_done_)
        return;
    first_show_done_ = true;
    if (!isMaximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        // Asks again one event-loop turn later, when this show event has been dealt with; the OR
        // keeps the other window state flags.
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
    }
    ClockTimer::single_shot(FIRST_SHOW_PDF_PRELOAD_MS, this, [this] { start_pdf_engine_preload(); });
    ClockTimer::single_shot(FIRST_SHOW_STYLES_EDITOR_MS, styles_editor_host_,
                            [host = styles_editor_host_] { host->_prewarm_styles_editor(); });
    ClockTimer::single_shot(FIRST_SHOW_LAZY_TABS_MS, this, [this] { _start_lazy_tab_prewarm(); });
}

void MainWindow::_start_lazy_tab_prewarm()
{
    guarded(lcWindow(), "Lazy-tab pre-warm scheduler failed to start", [this] {
        // Tests the length of the list, not its entries: a placeholder already built and deleted
        // reads as null, and the scheduler skips it. An existing scheduler means the trickle was
        // started before.
        if (lazy_tab_placeholders_.isEmpty() || lazy_prewarm_)
            return;
        _startup_stamp(
            QStringLiteral("[PREWARM] starting lazy-tab trickle (%1 placeholders)").arg(lazy_tab_placeholders_.size()));
        lazy_prewarm_ =
            new LazyTabPrewarmScheduler(lazy_tab_placeholders_, LazyTabPrewarmScheduler::DEFAULT_GAP_MS, this);
        // The views just built took the memory the open set aside for the first save.
        connect(lazy_prewarm_, &LazyTabPrewarmScheduler::finished, &session(), &ProjectSession::prepare_save_memory);
        // Started after the connection is made, so that a finished signal sent during start() is
        // not missed.
        lazy_prewarm_->start();
    });
}

void MainWindow::start_pdf_engine_preload()
{
    if (pdf_preload_started_)
        return;
    // Set before the environment check, so a skipped preload counts as done and later calls do not
    // log it again.
    pdf_preload_started_ = true;
    // Any non-empty value skips the preload, even "0"; a variable set to nothing behaves like an
    // unset one.
    if (!qEnvironmentVariableIsEmpty("TORVEL_NO_PDF_PRELOAD")) {
        qCInfo(lcWindow) << "PDF engine preload skipped (TORVEL_NO_PDF_PRELOAD is set)";
        return;
    }
    _startup_stamp(QStringLiteral("[PREWARM] starting background PDF engine preload"));
    // On the pool rather than a thread of our own: the pool is waited for when the application
    // ends, so a preload still running then never outlives Qt.
    QThreadPool::globalInstance()->start([] {
        // This runs on a pool thread and captures nothing of the window, so it does not depend on
        // the window still existing. The steady clock keeps the measured time independent of
        // changes to the system time.
        const auto started = std::chrono::steady_clock::now();
        preload();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        qCInfo(lcWindow).noquote() << QStringLiteral("PDF engine preload finished in %1 ms").arg(elapsed.count());
    });
}

// A project that already has a file wins over the setting. Otherwise the setting, on by default,
// decides between the dialog and a new project made without asking.
void MainWindow::show_welcome_dialog()
{
    if (session_->project().file_path) {
        qCDebug(lcWindow) << "Welcome dialog skipped: a project was opened from the command line";
        return;
    }
    if (!settings_.flag("show_welcome_on_startup", true)) {
        guarded(lcWindow(), "new_project() failed during silent startup", [this] { session_->new_project(); });
        return;
    }
    WelcomeDialog dialog(*this);
    prompts().exec_dialog(dialog);
}

// Valid once _create_components() has run; the window keeps ownership, so callers must not hold
// the reference beyond the window's life.
DesignerHost& MainWindow::designer_host() const { return *designer_adapter_; }

void MainWindow::refresh_current_dynamic_texts() { designer_tab_host_->refresh_dynamic_texts(); }

#include "moc_main_window.cpp"
