#include "app/main_window.h"

#include "app/interface_fonts.h"
#include "app/lazy_tabs.h"
#include "app/pane_width_memory.h"
#include "app/startup_log.h"
#include "app/themes.h"
#include "app/tinted_tool_button.h"
#include "atlas/tag_pill_bar.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "platform/feature_placeholder.h"
#include "platform/guarded.h"
#include "model/recent_projects.h"
#include "publishing/pdf_engine.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcWindow, "app.main_window")

namespace {

constexpr int FIRST_SHOW_PDF_PRELOAD_MS = 3000;
constexpr int FIRST_SHOW_STYLES_EDITOR_MS = 5000;
constexpr int FIRST_SHOW_LAZY_TABS_MS = 8000;
constexpr int COMPASS_PANE_WIDTH = 350;

#ifdef Q_OS_MACOS
constexpr int DEFAULT_UI_FONT_SIZE = 11;
#else
constexpr int DEFAULT_UI_FONT_SIZE = 10;
#endif

}  // namespace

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

MainWindow::MainWindow() : settings(AppSettings::for_data_folder())
{
    setWindowTitle(QStringLiteral("Torvel"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size(int(available.width() * 0.85), int(available.height() * 0.85));
        setGeometry(QRect(available.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    setMinimumSize(800, 600);
    load_settings();
    guarded(lcWindow(), "Could not apply atlas icon size at startup:", [this] {
        const ordered_json* size = json_find(settings.values, "atlas_icon_size");
        set_pill_icon_size(size ? *size : ordered_json("Medium"));
    });
    setAttribute(Qt::WA_QuitOnClose);

    _build_tool_palette();

    project = std::make_unique<Project>();
    last_activity_time = app_start_time = QTime::currentTime();
    outliner_model = new OutlinerModel(project.get(), this);
    outliner_model->main_window = this;
    spell_check_enabled = settings.flag("spell_check_enabled", false);
    spell_check_lang = settings.string("spell_check_lang", QStringLiteral("en_US"));
    typewriter_mode_enabled = settings.flag("writer_typewriter_default_on", true);
    undo_stack = new QUndoStack(this);
    undo_stack->setUndoLimit(UNDO_LIMIT);
    connect(undo_stack, &QUndoStack::cleanChanged, this, &MainWindow::update_window_title);
    connect(undo_stack, &QUndoStack::indexChanged, this, &MainWindow::_note_change);
    planner_host = std::make_unique<PlannerHost>(*this);
    recent_projects_file = RecentProjects::default_file();

    setUpdatesEnabled(false);
    try {
        setup_ui();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    _apply_initial_view_settings();
    setup_menu();
    setup_shortcuts();
    _connect_writer_host();
    register_pending_edit_flush([this] { _commit_index_card_titles(); });
    update_window_title();

    showMaximized();  // the first show: starts the first-show timers
    guarded(lcWindow(), "Could not re-apply the interface font to pop-ups", [] { force_font_on_popup_widgets(); });
    guarded(lcWindow(), "Could not initialise clean project state at startup", [this] {
        undo_stack->clear();
        _mark_project_clean();
    });
    update_window_title();
    QTimer::singleShot(0, this, &MainWindow::_restyle_app);
}

MainWindow::~MainWindow()
{
    // The undo stack dies with the window's children and announces its clean state on the way out;
    // by then the editors it would ask about are gone.
    undo_stack->disconnect(this);
}

QTreeView* MainWindow::outliner_view() { return outliner; }

OutlineTree* MainWindow::outline_tree() { return outliner_model; }

int MainWindow::words_per_page() const
{
    const qint64 words = settings.integer("words_per_page", 250);
    return words > 0 ? int(words) : 250;
}

void MainWindow::sync_after_outliner_move()
{
    qCDebug(lcWindow) << "Syncing project after outliner move";
    outliner_model->rebuild_project_from_tree();
    refresh_planner();
    _bubbles_dirty = true;
}

QString MainWindow::get_structure_label(const QString& internal_name) const
{
    return settings.get_structure_label(internal_name);
}

void MainWindow::update_scene_title()
{
    scene_title_label->setText(current_scene ? current_scene->name
                                             : QStringLiteral("Untitled ") + get_structure_label("Scene"));
    retreat_scene_label->setText(scene_title_label->text());
}

void MainWindow::update_window_title()
{
    const QString mark = _is_project_dirty() ? QStringLiteral(" *") : QString();
    if (project && project->file_path)
        setWindowTitle(QStringLiteral("Torvel - ") + QFileInfo(*project->file_path).fileName() + mark);
    else
        setWindowTitle(QStringLiteral("Torvel - (New Project - Unsaved)") + mark);
}

void MainWindow::_apply_initial_view_settings()
{
    guarded(lcWindow(), "Initial view setting show_outliner failed:", [this] {
        const bool show = settings.flag("show_outliner", true);
        const QSignalBlocker block(outliner_toggle_btn);
        outliner_toggle_btn->setChecked(show);
        toggle_outliner(show);
    });
    guarded(lcWindow(), "Initial view setting show_workarea failed:", [this] {
        const QSignalBlocker block(workarea_btn);
        workarea_btn->setChecked(settings.flag("show_workarea", true));
        restore_workarea_state();
    });
    guarded(lcWindow(), "Initial view setting show_tabs failed:", [this] {
        tabs->tabBar()->setVisible(settings.flag("show_tabs", true));
    });
    guarded(lcWindow(), "Initial view setting show_toolbar failed:", [this] {
        toolbar->setVisible(settings.flag("show_toolbar", true));
    });
    guarded(lcWindow(), "Initial view setting default_zoom_level failed:", [this] {
        _apply_zoom_to_editors(int(std::clamp<qint64>(settings.integer("default_zoom_level", 100), 50, 200)));
    });
}

void MainWindow::_restyle_app()
{
    guarded(lcWindow(), "Font cascade fix failed", [this] {
        const qint64 size = settings.integer("ui_font_size", DEFAULT_UI_FONT_SIZE);
        apply_ui_font(settings.string("ui_font_role", QStringLiteral("serif")), int(std::clamp<qint64>(size, 8, 18)));
        force_font_on_popup_widgets();
    });
}

void MainWindow::_apply_outliner_width() { outliner_width_memory_->apply(); }

void MainWindow::load_settings() { settings.load(); }

void MainWindow::save_settings() { settings.save(); }

void MainWindow::_persist_outliner_splitter_width() { outliner_width_memory_->record_now(); }

void MainWindow::_persist_planner_splitter_sizes() { planner_width_memory_->record_now(); }

void MainWindow::toggle_outliner(bool checked)
{
    outliner_container->setVisible(checked);
    if (checked)
        _apply_outliner_width();
    else
        splitter->setSizes({0, 1});
}

void MainWindow::_set_sidebar_visible(QWidget* page, bool visible)
{
    if (auto* placeholder = qobject_cast<FeaturePlaceholder*>(page))
        placeholder->set_sidebar_visible(visible);
    else if (auto* planner = qobject_cast<PlannerTab*>(page))
        planner->set_sidebar_visible(visible);
}

void MainWindow::toggle_workarea(bool checked)
{
    QWidget* page = tabs->currentWidget();
    if (page == writer_tab) {
        const bool show = checked && current_scene != nullptr;
        cards_pane->setVisible(show);
        cards_scroll->setVisible(show);
        writer_splitter->setSizes({writer_splitter->sizes().value(0), show ? COMPASS_PANE_WIDTH : 0});
    } else if (page != settings_widget && !_is_lazy_placeholder(page)) {
        _set_sidebar_visible(page, checked);
    }
}

void MainWindow::restore_workarea_state() { toggle_workarea(workarea_btn->isChecked()); }

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (first_show_done_)
        return;
    first_show_done_ = true;
    if (!isMaximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
    }
    QTimer::singleShot(FIRST_SHOW_PDF_PRELOAD_MS, this, &MainWindow::_start_pdf_engine_preload);
    QTimer::singleShot(FIRST_SHOW_STYLES_EDITOR_MS, this, &MainWindow::_prewarm_styles_editor);
    QTimer::singleShot(FIRST_SHOW_LAZY_TABS_MS, this, &MainWindow::_start_lazy_tab_prewarm);
}

void MainWindow::_start_lazy_tab_prewarm()
{
    guarded(lcWindow(), "Lazy-tab pre-warm scheduler failed to start", [this] {
        if (_lazy_tab_placeholders.isEmpty() || _lazy_prewarm)
            return;
        _startup_stamp(
            QStringLiteral("[PREWARM] starting lazy-tab trickle (%1 placeholders)").arg(_lazy_tab_placeholders.size()));
        _lazy_prewarm =
            new LazyTabPrewarmScheduler(_lazy_tab_placeholders, LazyTabPrewarmScheduler::DEFAULT_GAP_MS, this);
        _lazy_prewarm->start();
    });
}

void MainWindow::_start_pdf_engine_preload()
{
    if (pdf_preload_started_)
        return;
    pdf_preload_started_ = true;
    if (!qEnvironmentVariableIsEmpty("TORVEL_NO_PDF_PRELOAD")) {
        qCInfo(lcWindow) << "PDF engine preload skipped (TORVEL_NO_PDF_PRELOAD is set)";
        return;
    }
    _startup_stamp(QStringLiteral("[PREWARM] starting background PDF engine preload"));
    // On the pool rather than a thread of our own: the pool is waited for when the application
    // ends, so a preload still running then never outlives Qt.
    QThreadPool::globalInstance()->start([] {
        const auto started = std::chrono::steady_clock::now();
        preload();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        qCInfo(lcWindow).noquote() << QStringLiteral("PDF engine preload finished in %1 ms").arg(elapsed.count());
    });
}

void MainWindow::_prewarm_styles_editor()
{
    qCDebug(lcWindow) << "Styles Editor prewarm: publishing is not part of this build yet";
}

void MainWindow::show_welcome_dialog()
{
    if (project->file_path) {
        qCDebug(lcWindow) << "Welcome dialog skipped: a project was opened from the command line";
        return;
    }
    // Until the welcome dialog exists, the writer lands where its New Project button leads.
    if (settings.flag("show_welcome_on_startup", true))
        qCInfo(lcWindow) << "Welcome dialog: not part of this build yet; starting a new project";
    guarded(lcWindow(), "new_project() failed during silent startup", [this] { new_project(); });
}
