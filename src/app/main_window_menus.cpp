// The menu bar, the window-wide shortcuts, focus-aware undo and redo, and the documentation.
#include "app/main_window.h"

#include "app/asset_pack_imports.h"
#include "app/tool_palette.h"
#include "app/window_key_guard.h"
#include "app/designer_template_import.h"
#include "app/scrivener_exchange.h"
#include "interchange/scriv_export.h"
#include "mindmap/mindmap_tab.h"
#include "model/asset_folders.h"
#include "outline/outline_editor.h"
#include "planning/card_operations.h"
#include "planning/planner_host.h"
#include "platform/desktop.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "publishing/certificate_dialog.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_widget.h"
#include "publishing/treatment_export.h"
#include "session/project_session.h"
#include "writer/compass_controller.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

// Builds the menu bar and the window's shortcuts and passes each command to the object that
// carries it out, such as the session, the writer or the tool palette. Menus whose content can
// change are filled or synchronised again when they open. Undo and redo go first to the focused
// text field and only otherwise to the project's undo stack. A key may have just one owner, either
// a menu action or an entry in setup_shortcuts, since Qt runs neither of two competing shortcuts.
// Documentation opens online if its host can be reached in time, and from a local file otherwise.
Q_LOGGING_CATEGORY(lcMenus, "app.menus")

namespace {

// The first tabs of the Module menu are chosen with F1, F2 and on.
constexpr int MODULE_FUNCTION_KEYS = 9;

enum class HistoryStep { Undo, Redo };

// Returns whether the widget is a Field, not whether anything was undone. A field with an empty
// history therefore still claims the step. A null widget gives false, because qobject_cast passes
// null through.
template <typename Field>
bool step_history_of(QWidget* widget, HistoryStep step)
{
    auto* field = qobject_cast<Field*>(widget);
    if (!field)
        return false;
    step == HistoryStep::Undo ? field->undo() : field->redo();
    return true;
}

// The screenplay editor keeps its own snapshots rather than the document's history.
bool step_screenplay_history(QWidget* widget, HistoryStep step)
{
    auto* editor = qobject_cast<ScreenplayEdit*>(widget);
    if (!editor)
        return false;
    step == HistoryStep::Undo ? editor->_do_undo() : editor->_do_redo();
    return true;
}

// Text fields keep their own typing history; false when no text field has the focus.
bool step_focused_text_history(HistoryStep step)
{
    // The screenplay editor is tried first: a generic match on its base class would step the
    // document's history and bypass its snapshots. Evaluation stops at the first match, so a
    // single history moves.
    QWidget* focused = QApplication::focusWidget();
    return step_screenplay_history(focused, step) || step_history_of<QTextEdit>(focused, step)
           || step_history_of<QPlainTextEdit>(focused, step) || step_history_of<QLineEdit>(focused, step);
}

}  // namespace

// The session, writer, compass, tool palette, tabs and the import and export helpers must exist
// before this runs, since their signals, buttons and current states are used right away.
void MainWindow::setup_menu()
{
    QMenu* file = menuBar()->addMenu(tr("File"));
    connect(file->addAction(tr("New")), &QAction::triggered, session_, &ProjectSession::new_project);
    connect(file->addAction(tr("Open")), &QAction::triggered, session_, &ProjectSession::open_project);
    recent_projects_menu_ = file->addMenu(tr("Recent Projects"));
    // Refilled at each opening, because projects may have been opened, moved or deleted since. The
    // direct call that follows fills it for the first time.
    connect(recent_projects_menu_, &QMenu::aboutToShow, this, &MainWindow::_rebuild_recent_projects_menu);
    _rebuild_recent_projects_menu();
    connect(file->addAction(tr("Save")), &QAction::triggered, session_, &ProjectSession::request_save);
    connect(file->addAction(tr("Save As")), &QAction::triggered, session_, &ProjectSession::save_as_project);
    file->addSeparator();
    QMenu* import = file->addMenu(tr("Import"));
    connect(import->addAction(tr("Word Document…")), &QAction::triggered, this, &MainWindow::launch_word_importer);
    connect(import->addAction(tr("Fountain Script…")), &QAction::triggered, this, &MainWindow::launch_fountain_importer);
    connect(import->addAction(tr("Final Draft Script…")), &QAction::triggered, this, &MainWindow::launch_fdx_importer);
    connect(import->addAction(tr("Scrivener Project…")), &QAction::triggered, scrivener_exchange_,
            &ScrivenerExchange::import_project);
    import->addSeparator();
    connect(import->addAction(tr("Designer Template…")), &QAction::triggered, designer_template_import_,
            &DesignerTemplateImport::import_template);
    QAction* asset_packs = import->addAction(tr("Torvel Assets…"));
    connect(asset_packs, &QAction::triggered, asset_packs_, &AssetPackImports::launch);
    // The entry is disabled while an import runs, so the menu cannot start a second one alongside
    // it.
    connect(asset_packs_, &AssetPackImports::running_changed, asset_packs,
            [asset_packs](bool running) { asset_packs->setEnabled(!running); });
    QMenu* export_menu = file->addMenu(tr("Export"));
    connect(export_menu->addAction(tr("Word Document…")), &QAction::triggered, this, &MainWindow::export_word_document);
    connect(export_menu->addAction(tr("Scrivener Project…")), &QAction::triggered,
            &scrivener_exchange_->exporter(), &ScrivenerExport::export_scrivener);
    connect(export_menu->addAction(tr("Final Draft (.fdx)…")), &QAction::triggered, this,
            &MainWindow::export_final_draft);
    export_menu->addSeparator();
    connect(export_menu->addAction(tr("Treatment (PDF)…")), &QAction::triggered, treatment_export_,
            &TreatmentExport::export_treatment);

    QMenu* edit = menuBar()->addMenu(tr("Edit"));
    QAction* undo = edit->addAction(tr("Undo"));
    undo->setShortcuts(QKeySequence::Undo);
    // Works in every window of the application, not only while the main window is active. The
    // handler then decides by focus which history to step.
    undo->setShortcutContext(Qt::ApplicationShortcut);
    connect(undo, &QAction::triggered, this, &MainWindow::focus_aware_undo);
    QAction* redo = edit->addAction(tr("Redo"));
    // Windows lists Ctrl+Y among its redo keys, but that key belongs to the Stats button; two owners
    // would make Qt treat it as ambiguous and neither would run.
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    redo_keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setShortcuts(redo_keys);
    redo->setShortcutContext(Qt::ApplicationShortcut);
    connect(redo, &QAction::triggered, this, &MainWindow::focus_aware_redo);

    QMenu* writing = menuBar()->addMenu(tr("Writing"));
    // The key itself is the window's, so it works with the menu bar hidden too.
    connect(writing->addAction(tr("Retreat Mode	Ctrl+R")), &QAction::triggered, this, &MainWindow::toggle_retreat_mode);
    connect(writing->addAction(tr("Compass Editor…")), &QAction::triggered, compass_,
            &CompassController::open_compass_editor_dialog);
    // The text after the tab only shows in the menu's shortcut column. The key itself is
    // registered in setup_shortcuts; giving it to this action as well would make it ambiguous.
    // Toggling the palette's button keeps the button's state right whichever way the compass is
    // switched.
    connect(writing->addAction(tr("Show/Hide Compass\tCtrl+W")), &QAction::triggered, tool_palette_->workarea_btn,
            &QToolButton::toggle);
    connect(writing->addAction(tr("Writing Goals…")), &QAction::triggered, compass_,
            &CompassController::open_writing_goals);
    QAction* comments = writing->addAction(tr("Show Comments"));
    comments->setCheckable(true);
    // Checked before the signal is connected, so taking over the writer's present state does not
    // call back into the writer.
    comments->setChecked(writer_->comments_visible());
    connect(comments, &QAction::toggled, writer_, &WriterController::set_comments_visible);
    writing->addSeparator();
    QMenu* display = writing->addMenu(tr("Display"));
    connect(display, &QMenu::aboutToShow, this, &MainWindow::_sync_display_menu_labels);
    // Groups the scopes so that choosing one unchecks the others.
    auto* scopes = new QActionGroup(display);
    for (const QString& scope :
         {QStringLiteral("Scene"), QStringLiteral("Chapter"), QStringLiteral("Act"), QStringLiteral("Book")}) {
        // The user sees the label from the settings, while the fixed scope name goes to the writer
        // and serves as the key in display_actions_. A structure level can thus be shown under
        // another name without changing what the action does.
        QAction* action = display->addAction(settings_.get_structure_label(scope));
        action->setData(scope);
        action->setCheckable(true);
        action->setChecked(scope == QLatin1String("Scene"));
        connect(action, &QAction::triggered, writer_, [this, scope] { writer_->_set_display_scope(scope); });
        scopes->addAction(action);
        display_actions_.insert(scope, action);
    }
    display->addSeparator();
    separator_lines_action_ = display->addAction(tr("Separator Lines"));
    separator_lines_action_->setCheckable(true);
    // As with the comments, the starting state is set before connecting, so it does not count as a
    // choice by the user.
    separator_lines_action_->setChecked(settings_.flag("aggregate_separator_lines", true));
    connect(separator_lines_action_, &QAction::toggled, writer_, &WriterController::_on_separator_lines_toggled);
    QAction* all_tools = writing->addAction(tr("Show All Tools"));
    all_tools->setCheckable(true);
    all_tools->setToolTip(tr("Headings, lists, tables and images in the Book writer toolbar (this session only)"));
    // Uses triggered and not toggled: the setChecked call made when the menu opens emits toggled,
    // which would switch the tools just by looking at the menu.
    connect(all_tools, &QAction::triggered, writer_, &WriterController::_toggle_show_all_tools);
    connect(writing, &QMenu::aboutToShow, this,
            [this, all_tools] { all_tools->setChecked(writer_->content_tools_shown()); });

    module_menu_ = menuBar()->addMenu(tr("Module"));
    _rebuild_module_menu();

    QMenu* help = menuBar()->addMenu(tr("Help"));
    connect(help->addAction(tr("Documentation")), &QAction::triggered, this, &MainWindow::open_documentation);
    connect(help->addAction(tr("Create Certificate")), &QAction::triggered, this, &MainWindow::show_certificate_dialog);
}

// Lists the tabs in the order of TAB_CANONICAL, whatever their order in the window. It does
// nothing before setup_menu has created the menu, so it may be called early.
void MainWindow::_rebuild_module_menu()
{
    if (!module_menu_)
        return;
    // Deletes the old actions and their shortcuts with them, which frees the function keys for the
    // new entries. The toggles at the end are removed too and have to be added again each time.
    module_menu_->clear();
    int number = 0;
    for (const CanonicalTab& tab : TAB_CANONICAL) {
        // Tabs without a page, or whose page is not in the tab widget, are skipped without using
        // up a number. If the second tab of the list is missing, the third one gets F2.
        QWidget* page = _page_for_key(tab.key);
        if (!page || tabs_->indexOf(page) < 0)
            continue;
        QAction* action = module_menu_->addAction(tr(tab.title));
        // The first entry has number 1 and gets F1, the ninth gets F9. A tenth would still be
        // listed, but without a key.
        if (++number <= MODULE_FUNCTION_KEYS) {
            action->setShortcut(QKeySequence(Qt::Key_F1 + number - 1));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // By key: a lazy tab's page changes once it is built.
        connect(action, &QAction::triggered, this,
                [this, key = QString(tab.key)] { _activate_tab_by_widget(_page_for_key(key)); });
    }
    module_menu_->addSeparator();
    _add_tabs_toggle(*module_menu_);
    _add_tools_toggle(*module_menu_);
    _add_tab_editor_entry(*module_menu_);
}

void MainWindow::_toggle_tabs_via_menu()
{
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // window is not on screen, and the toggle would then go the wrong way.
    set_tabs_visible(tabs_->tabBar()->isHidden());
}

void MainWindow::_toggle_tools_via_menu()
{
    set_tools_visible(tool_palette_->isHidden());
}

// Registers the window's keys and reserves them against the text fields. A new command needs only
// a row in the table, provided no menu action already owns its key. Zooming in has two rows
// because Plus shares a key with Equal on many keyboards.
void MainWindow::setup_shortcuts()
{
#ifdef Q_OS_MACOS
    // On macOS Qt::CTRL means the Command key, and Command+Q quits the application there.
    const QKeyCombination outliner_keys(Qt::CTRL | Qt::Key_1);
#else
    const QKeyCombination outliner_keys(Qt::CTRL | Qt::Key_Q);
#endif
    // Every key the window keeps for itself. Those without a command yet belong to features still
    // to come; the text fields must not take them meanwhile either.
    const std::pair<QKeyCombination, std::function<void()>> window_keys[] = {
        {Qt::CTRL | Qt::Key_N, [this] { session_->new_project(); }},
        {Qt::CTRL | Qt::Key_O, [this] { session_->open_project(); }},
        {Qt::CTRL | Qt::Key_S, [this] { session_->request_save(); }},
        {outliner_keys, [this] { tool_palette_->outliner_toggle_btn->toggle(); }},
        {Qt::CTRL | Qt::Key_W, [this] { tool_palette_->workarea_btn->toggle(); }},
        {Qt::CTRL | Qt::Key_Y, [this] { tool_palette_->stats_btn->toggle(); }},
        {Qt::CTRL | Qt::Key_L, [this] { tool_palette_->numbers_btn->toggle(); }},
        {Qt::CTRL | Qt::Key_E, [this] { outline_editor_->add_items(); }},
        {Qt::CTRL | Qt::Key_G, [this] { planner_host_->add_stack(); }},
        {Qt::CTRL | Qt::Key_T, [this] { _toggle_tabs_via_menu(); }},
        {Qt::CTRL | Qt::Key_Equal, [this] { _zoom_shown_page(1); }},
        {Qt::CTRL | Qt::Key_Plus, [this] { _zoom_shown_page(1); }},
        {Qt::CTRL | Qt::Key_Minus, [this] { _zoom_shown_page(-1); }},
        {Qt::CTRL | Qt::Key_0, [this] { _zoom_shown_page(0); }},
        {Qt::CTRL | Qt::Key_F, [this] { show_finder(); }},
        {Qt::CTRL | Qt::Key_K, [this] { open_rozodez(); }},
        {Qt::CTRL | Qt::Key_P, [this] { run_quick_publish(); }},
        {Qt::CTRL | Qt::Key_D, [this] { card_operations_->on_add_card_to_selected_scene(); }},
        {Qt::CTRL | Qt::Key_J, [this] { outline_editor_->open_jotter(); }},
        {Qt::CTRL | Qt::Key_R, [this] { toggle_retreat_mode(); }},
    };
    // Collects the keys from the table and the function keys of the Module menu. The guard is
    // created after both, so it receives the complete list; a key left out could be taken by the
    // focused text field.
    QList<QKeyCombination> kept;
    for (const auto& [keys, command] : window_keys) {
        kept.append(keys);
        if (command)
            connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, command);
    }
    // The Module menu's tab keys.
    for (int number = 0; number < MODULE_FUNCTION_KEYS; ++number)
        kept.append(QKeyCombination(Qt::Key(Qt::Key_F1 + number)));
    new WindowKeyGuard(*this, kept);
    // A printable key: not kept from the text fields, which claim it for typing, so it opens the
    // card dialog only while no text field has the focus.
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_C), this), &QShortcut::activated, this,
            [this] { card_operations_->add_card(); });
}

// A positive number zooms in, a negative one zooms out and 0 returns to the default view. The
// publisher's preview has its own zoom, so it is handled before the writer's. Each page pointer is
// checked first because the page may not exist.
void MainWindow::_zoom_shown_page(int steps)
{
    QWidget* shown = tabs_->currentWidget();
    if (PublisherWidget* publisher = publisher_page(); publisher && shown == publisher) {
        // An empty value removes the fixed zoom factor, where a number would set one.
        if (steps == 0)
            publisher->preview_pane()->set_zoom(std::nullopt);
        else
            publisher->preview_pane()->zoom_by_steps(steps);
    } else if (MindmapTab* map = mindmap_page(); map && shown == map && steps == 0) {
        // For the map, going back to the default means showing all of it.
        map->fit_whole_map();
    } else if (steps == 0) {
        writer_->zoom_reset();
    } else if (steps > 0) {
        writer_->zoom_in();
    } else {
        writer_->zoom_out();
    }
}

// A focused text field takes the step even if it has nothing left to undo. Pressing Undo in an
// unchanged line edit therefore does not reverse, say, an outline change elsewhere that the user
// is not looking at.
void MainWindow::focus_aware_undo()
{
    QUndoStack& undo_stack = session_->undo_stack();
    if (!step_focused_text_history(HistoryStep::Undo) && undo_stack.canUndo())
        undo_stack.undo();
}

// Mirrors focus_aware_undo, so an undo and the redo after it reach the same history as long as the
// focus stays where it is.
void MainWindow::focus_aware_redo()
{
    QUndoStack& undo_stack = session_->undo_stack();
    if (!step_focused_text_history(HistoryStep::Redo) && undo_stack.canRedo())
        undo_stack.redo();
}

// Tests only whether a TCP connection to the documentation host can be opened within the time-out;
// it requests no page. The caller waits here, with a local event loop keeping timers and the
// socket going.
bool MainWindow::_has_internet_for_docs(int timeout_ms) const
{
    // waitForConnected would resolve the host name with a blocking lookup that ignores the time-out;
    // connecting from a local loop keeps the lookup inside the time-out too.
    QTcpSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Connection, error and time-out all end the same loop. Which one it was is read from the
    // socket's state afterwards.
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(settings_.string("documentation_host"), quint16(settings_.integer("documentation_port", 443)));
    deadline.start(timeout_ms);
    // If connecting failed at once, its error signal came before the loop was running and could
    // not end it, so the loop is skipped instead of waiting for the full time-out. User input is
    // held back meanwhile, so nobody can start another command from within this call.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Must be read before abort, which puts the socket back into the unconnected state.
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return connected;
}

void MainWindow::show_certificate_dialog()
{
    session_->commit_pending_edits();  // the sample is drawn from the words as typed
    CertificateDialog dialog(&session_->project(), this);
    prompts().exec_dialog(dialog);
}

// Tries the online pages first and ends there if the desktop accepts the address. In all other
// cases, including a reachable host but no browser that opens, it goes on to the local copy.
void MainWindow::open_documentation()
{
    try {
        if (_has_internet_for_docs()) {
            if (open_with_desktop(QUrl(settings_.string("documentation_url"))))
                return;
            qCWarning(lcMenus) << "openUrl returned False for online docs; falling back to local.";
        }
        const QString local = QDir(_resource_dir()).filePath(QStringLiteral("help/docs.html"));
        // Checked up front so that a missing file gets a message naming the expected place, apart
        // from the case where the file exists but no program opens it.
        if (!QFileInfo::exists(local)) {
            qCWarning(lcMenus) << "Local documentation missing:" << local;
            prompts().warning(this, tr("Documentation"),
                              tr("You appear to be offline and the local documentation file is missing.") + "\n\n"
                                  + tr("Expected at: ") + local);
            return;
        }
        if (!open_with_desktop(QUrl::fromLocalFile(local))) {
            qCWarning(lcMenus) << "Could not open the local documentation" << local;
            prompts().warning(this, tr("Documentation"), tr("Could not open the documentation in your browser."));
        }
    } catch (const std::exception& e) {
        prompts().critical(this, tr("Documentation"),
                           tr("Failed to open documentation: ") + QString::fromUtf8(e.what()));
    }
}

// Clearing the menu first prevents duplicate entries, as this runs at every opening. An empty list
// gets a single disabled line, and the command to clear the list is left out.
void MainWindow::_rebuild_recent_projects_menu()
{
    recent_projects_menu_->clear();
    const QStringList paths = session_->recent_projects();
    if (paths.isEmpty()) {
        recent_projects_menu_->addAction(tr("(No recent projects)"))->setEnabled(false);
        return;
    }
    for (const QString& path : paths) {
        QAction* action = recent_projects_menu_->addAction(QFileInfo(path).fileName());
        // The entry shows just the file name, so the full path is what tells two projects of the
        // same name apart.
        action->setToolTip(path);
        connect(action, &QAction::triggered, session_, [this, path] { session_->_open_recent_project(path); });
    }
    recent_projects_menu_->addSeparator();
    connect(recent_projects_menu_->addAction(tr("Clear Recent Projects")), &QAction::triggered, session_,
            &ProjectSession::_clear_recent_projects);
}

// Runs whenever the Display menu opens, so labels changed in the settings appear without
// rebuilding the menu. Only the text is replaced; the checked scope and the connections stay,
// because the map's key is the fixed scope name.
void MainWindow::_sync_display_menu_labels()
{
    guarded(lcMenus(), "_sync_display_menu_labels failed", [this] {
        for (auto it = display_actions_.cbegin(); it != display_actions_.cend(); ++it)
            it.value()->setText(settings_.get_structure_label(it.key()));
    });
}
