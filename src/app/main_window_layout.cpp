// The window's layout: tool palette, outliner pane, tabs and their lazy pages, tab layout.
#include "app/main_window.h"

#include "app/designer_tab_host.h"
#include "app/designer_widget.h"
#include "app/gallery_adapter.h"
#include "app/rozodez_adapter.h"
#include "app/lazy_tabs.h"
#include "app/mindmap_follower.h"
#include "app/outline_adapter.h"
#include "app/pane_width_memory.h"
#include "app/settings_widget.h"
#include "app/themes.h"
#include "app/tool_palette.h"
#include "atlas/gallery_widget.h"
#include "atlas/inventory_app.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/card_operations.h"
#include "planning/planner_host.h"
#include "mindmap/mindmap_tab.h"
#include "timeline/timeline_widget.h"
#include "platform/guarded.h"
#include "platform/svg_tint.h"
#include "publishing/publisher_widget.h"
#include "session/project_session.h"
#include "writer/compass_controller.h"
#include "writer/writer_controller.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the window's central splitter, with the outliner pane at index 0 and the tabs at index 1,
// and keeps the tabs in step with the stored layout. The Writer page is made at once, while the
// other pages start as placeholders. A page is reached by its key through a QPointer member, which
// is moved from the placeholder to the real page once that is built. The tool palette has to exist
// before setup_ui() runs, because the outline editor connects to its buttons. Later tab changes
// arrive in on_tab_changed(), which refreshes the page being entered.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace {

constexpr QSize TAB_ICON_SIZE(16, 16);

// The tab's icon: its SVG tinted for the normal look and for the selected one.
QIcon tinted_tab_icon(const QString& key, const ChromeColours& colours)
{
    const QString path = QStringLiteral("tabs/%1.svg").arg(key);
    QIcon icon;
    icon.addPixmap(tinted_svg_pixmap(path, TAB_ICON_SIZE, colours.tab_icon), QIcon::Normal, QIcon::Off);
    // Filled once for both states.
    const QPixmap selected = tinted_svg_pixmap(path, TAB_ICON_SIZE, colours.tab_icon_selected);
    // Qt's common style draws the selected tab's icon in the On state, so this entry gives the
    // current tab its other tint.
    icon.addPixmap(selected, QIcon::Normal, QIcon::On);
    icon.addPixmap(selected, QIcon::Selected, QIcon::Off);
    return icon;
}

// The stack the tab widget keeps its pages in. A page made inside it stays where it is when it is
// added as a tab; moved there, it would be restyled with every control on it.
QWidget* page_stack(const QTabWidget& tabs)
{
    // Only direct children are searched, so a stacked widget nested inside some page cannot be
    // taken for the tab widget's own.
    return tabs.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void MainWindow::_build_tool_palette()
{
    tool_palette_ = new ToolPalette(settings_.string("theme"), this);
    addToolBar(Qt::LeftToolBarArea, tool_palette_);
    connect(tool_palette_->finder_btn, &QToolButton::clicked, this, &MainWindow::show_finder);
    connect(tool_palette_->outliner_toggle_btn, &QToolButton::toggled, this, &MainWindow::toggle_outliner);
    connect(tool_palette_->workarea_btn, &QToolButton::toggled, this, &MainWindow::toggle_workarea);
    // The two lambdas read card_operations_ and planner_host_ when clicked, so those members need
    // to be set by the first click rather than by the time of this connection.
    connect(tool_palette_->add_cards_btn, &QToolButton::clicked, this,
            [this] { card_operations_->on_add_card_to_selected_scene(); });
    connect(tool_palette_->add_stack_btn, &QToolButton::clicked, this, [this] { planner_host_->add_stack(); });
    connect(tool_palette_->quick_publish_btn, &QToolButton::clicked, this, &MainWindow::run_quick_publish);
}

void MainWindow::setup_ui()
{
    setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; }"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, central);
    // With a width of 0 no gap shows between the panes, yet Qt keeps a grab area a few pixels wide
    // that overlaps them, so the border can still be dragged.
    splitter_->setHandleWidth(0);
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { image: none; background: transparent; }"
                                            "QSplitter::handle:hover { background: transparent; }"));
    splitter_->setCursor(Qt::ArrowCursor);
    layout->addWidget(splitter_);
    setCentralWidget(central);

    _build_outliner_pane();
    _build_tabs();

    // The limits, the stretch factors and the width memory address panes by index, so they come
    // after both panes exist. Stretch 0 and 1 give the extra width of a growing window to the tabs
    // and leave the outliner as it is.
    outliner_container_->setMinimumWidth(OUTLINER_PANE.minimum);
    outliner_container_->setMaximumWidth(OUTLINER_PANE.maximum);
    splitter_->setCollapsible(0, false);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    outliner_width_memory_ = new PaneWidthMemory(splitter_, 0, OUTLINER_PANE, settings_, this);
    outliner_width_memory_->apply();

    statusBar()->showMessage(tr("Ready"));
}

// The panes are made inside the splitter, each taking its place there in the order made: added
// once built, a pane would be restyled and measured anew with everything in it.
void MainWindow::_build_outliner_pane()
{
    outliner_container_ = new QWidget(splitter_);
    outliner_ = new OutlinerTreeView(outliner_container_);
    outliner_->set_pending_edits(session_->pending_edits());
    outliner_->setModel(outliner_model_);
    // setModel() gives the view a new selection model of its own, so the shared one must be set
    // afterwards. In the other order the outliner would lose its link to outliner_selection_.
    outliner_->setSelectionModel(outliner_selection_);
    outliner_->expandAll();
    // The editor takes a reference to the outliner, so the view is made first. The two adapters
    // below depend on this order as well: the first dereferences outline_editor_ and the second
    // dereferences the first.
    _create_outline_editor();
    // The Sources tab reads the outliner's current rows through the outline editor.
    gallery_adapter_ = std::make_unique<GalleryAdapter>(*context_, *writer_, *outline_editor_);
    rozodez_adapter_ = std::make_unique<RozodezAdapter>(*this, *gallery_adapter_, *compass_);

    auto* layout = new QVBoxLayout(outliner_container_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outliner_);
    connect(outliner_, &QWidget::customContextMenuRequested, outline_editor_, &OutlineEditor::show_context_menu);
    auto* row = new QHBoxLayout;
    const std::pair<QString, void (OutlineEditor::*)()> BUTTONS[]{
        {QStringLiteral("+"), &OutlineEditor::add_selected_child},
        {QStringLiteral("-"), &OutlineEditor::delete_selected},
        {QStringLiteral("↑"), &OutlineEditor::move_selected_up},
        {QStringLiteral("↓"), &OutlineEditor::move_selected_down},
    };
    // The buttons are laid out in table order, and each click calls its member function on the
    // outline editor, so a further button needs only a further row.
    for (const auto& [text, operation] : BUTTONS) {
        auto* button = new QPushButton(text, outliner_container_);
        connect(button, &QPushButton::clicked, outline_editor_, operation);
        row->addWidget(button);
    }
    layout->addLayout(row);
}

// Dereferences the outliner and the outline adapter, and connects to the tool palette and the
// writer, so all four must exist before this is called.
void MainWindow::_create_outline_editor()
{
    outline_editor_ = new OutlineEditor(*context_, *outliner_, *outline_adapter_, this);
    connect(tool_palette_->numbers_btn, &QToolButton::toggled, outline_editor_, &OutlineEditor::set_numbers_mode);
    connect(tool_palette_->stats_btn, &QToolButton::toggled, outline_editor_, &OutlineEditor::set_stats_mode);
    connect(tool_palette_->jotter_btn, &QToolButton::clicked, outline_editor_, &OutlineEditor::open_jotter);
    connect(tool_palette_->add_items_btn, &QToolButton::clicked, outline_editor_, &OutlineEditor::add_items);
    connect(outline_editor_, &OutlineEditor::stats_mode_changed, writer_, &WriterController::on_stats_mode_toggled);
    connect(outline_editor_, &OutlineEditor::items_added, writer_, &WriterController::_refresh_index_cards_if_visible);
}

void MainWindow::_build_tabs()
{
    tabs_ = new QTabWidget(splitter_);
    tabs_->setUsesScrollButtons(true);
    tabs_->tabBar()->setExpanding(false);
#ifdef Q_OS_MACOS
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setStyleSheet(QStringLiteral("QTabBar { alignment: left; }"));
#endif

    const ChromeColours colours = chrome_colours(settings_.string("theme"));
    writer_tab_ = writer_->make_page({.compass_header = colours.compass_header,
                                      .toolbar_icon = colours.toolbar_icon,
                                      .initial_width = width(),
                                      .zoom_level = writer_->zoom_level()},
                                     page_stack(*tabs_));

    // These calls only fill the page members with placeholders. The order of the tabs comes from
    // TAB_CANONICAL in the loop below, which looks each page up by key and so needs its member set
    // by then.
    _add_lazy_tab(planner_tab_, tr("Planner"), [this] { return _make_planner(); });
    _add_lazy_tab(atlas_tab_, tr("Atlas"), [this] { return _make_atlas(); });
    _add_lazy_tab(gallery_widget_, tr("Sources"), [this] { return _make_sources(); });
    _add_lazy_tab(timeline_widget_, tr("Timeline"), [this] { return _make_timeline(); });
    _add_lazy_tab(mindmap_tab_, tr("Bubbles"), [this] { return _make_mindmap_tab(); });
    _add_lazy_tab(designer_tab_, tr("Designer"), [this] { return designer_tab_host_->make_widget(); });
    _add_lazy_tab(publisher_widget_, tr("Publisher"), [this] { return _make_publisher(); });
    _add_lazy_tab(settings_widget_, tr("Settings"), [this] { return new SettingsWidget(*this); });

    // Every page is added first, also those the user has hidden; apply_tab_layout() then takes the
    // hidden ones out. The icons are kept by key because a removed tab loses its icon and needs it
    // again when it is put back.
    for (const CanonicalTab& tab : TAB_CANONICAL) {
        tab_icons_.insert(tab.key, tinted_tab_icon(tab.key, colours));
        tabs_->addTab(_page_for_key(tab.key), tab_icons_.value(tab.key), tr(tab.title));
    }
    // Connected after the loop, because adding the first tab to an empty widget already emits
    // currentChanged and would run the refreshes in a half-built window.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        on_tab_changed(index);
        restore_workarea_state();
    });
    guarded(lcWindow(), "Initial apply_tab_layout failed:", [this] { apply_tab_layout(); });
    writer_->update_scene_title();
}

PlannerTab* MainWindow::_make_planner()
{
    // Although the tab is built in stages, its splitter is used on the next line, so make_tab()
    // has to return with the splitter in place.
    PlannerTab* planner = planner_host_->make_tab(StagedBuildMode::InStages);
    planner_width_memory_ = new PaneWidthMemory(planner->splitter(), 1, PLANNER_WORK_AREA, settings_, this);
    // The project was refreshed while there was no board: it is built when the tab is first shown.
    planner_host_->mark_board_stale();
    return planner;
}

// The callback keeps a reference to the page argument and may run much later, so callers must pass
// a member of the window. A reference to a local variable would dangle by the time the page is
// built.
void MainWindow::_add_lazy_tab(QPointer<QWidget>& page, const QString& label, const std::function<QWidget*()>& factory)
{
    // The ready callback re-points the window's member from the placeholder to the real page
    // and brings the page in line with the Sidebar button.
    auto* placeholder = new LazyTabPlaceholder(factory, label, [this, &page](QWidget* built) {
        // Set before the steps below, so that code they run already finds the real page when it
        // looks the tab up by key.
        page = built;
        if (auto* atlas = qobject_cast<InventoryApp*>(built))
            guarded(lcWindow(), "Atlas: on_ready load_data failed", [atlas] { atlas->load_data(); });
        if (auto* designer = qobject_cast<DesignerWidget*>(built))
            designer_tab_host_->on_built(*designer);
        _set_sidebar_visible(built, tool_palette_->workarea_btn->isChecked());
    });
    // Until the page is built the placeholder stands in for it, so the tab can be added, moved and
    // hidden like a finished one.
    page = placeholder;
    lazy_tab_placeholders_.append(placeholder);
}

QPointer<QWidget> MainWindow::*MainWindow::_page_member(const QString& key)
{
    // The table holds pointers to members, not widgets, so it stays right when a member moves from
    // placeholder to real page. Keys and member names differ in places: "bubbles" leads to
    // mindmap_tab_ and "sources" to gallery_widget_. A new tab needs its key both here and in
    // TAB_CANONICAL.
    static const QHash<QString, QPointer<QWidget> MainWindow::*> MEMBERS{
        {"writer", &MainWindow::writer_tab_},        {"planner", &MainWindow::planner_tab_},
        {"atlas", &MainWindow::atlas_tab_},          {"timeline", &MainWindow::timeline_widget_},
        {"bubbles", &MainWindow::mindmap_tab_},      {"sources", &MainWindow::gallery_widget_},
        {"designer", &MainWindow::designer_tab_},    {"publisher", &MainWindow::publisher_widget_},
        {"settings", &MainWindow::settings_widget_},
    };
    const auto member = MEMBERS.value(key, nullptr);
    // An unknown key gives the null default and throws here, before a caller could dereference it.
    if (!member)
        throw std::out_of_range("unknown tab key " + key.toStdString());
    return member;
}

QPointer<QWidget>& MainWindow::_page_for_key(const QString& key) { return this->*_page_member(key); }

QWidget* MainWindow::tab_page(const QString& key) const { return this->*_page_member(key); }

bool MainWindow::show_built_tab(const QString& key)
{
    QWidget* page = tab_page(key);
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(page)) {
        placeholder->materialize();
        // Looked up again because the ready callback has moved the member from the placeholder to
        // the built page.
        page = tab_page(key);
    }
    // A page that has no tab, for instance because the layout hides it, cannot be made current;
    // the caller gets false.
    if (!page || tabs_->indexOf(page) < 0)
        return false;
    tabs_->setCurrentWidget(page);
    return true;
}

bool MainWindow::is_lazy_placeholder(QWidget* widget) const
{
    // The cast gives null for a null widget and for an ordinary page, so both count as not lazy.
    const auto* placeholder = qobject_cast<LazyTabPlaceholder*>(widget);
    return placeholder && !placeholder->is_materialized();
}

// Merges the stored layout with the canonical list so that each canonical key comes out once. If
// the settings hold Settings (hidden), an unknown key, Settings again and Writer, the result is
// Settings hidden, Writer visible, then the remaining tabs in canonical order, all visible.
QList<std::pair<QString, bool>> MainWindow::effective_tab_layout() const
{
    QList<std::pair<QString, bool>> layout;
    QSet<QString> taken;
    QSet<QString> canonical;
    for (const CanonicalTab& tab : TAB_CANONICAL)
        canonical.insert(tab.key);
    for (const auto& entry : json_array(settings_.values, "tab_layout")) {
        const QString key = json_string(entry, "key");
        // Unknown keys are dropped here, so the lookups by key in apply_tab_layout() do not throw.
        // Of a repeated key the first entry wins.
        if (!canonical.contains(key) || taken.contains(key))
            continue;
        taken.insert(key);
        layout.append({key, json_truthy(entry, "visible", true)});
    }
    // Tabs the settings do not mention go to the end and are visible; with no stored layout this
    // yields the plain canonical order.
    for (const CanonicalTab& tab : TAB_CANONICAL)
        if (!taken.contains(tab.key))
            layout.append({tab.key, true});
    return layout;
}

void MainWindow::apply_tab_layout()
{
    if (!tabs_)
        return;
    QList<QWidget*> target;
    for (const auto& [key, visible] : effective_tab_layout())
        if (visible && _page_for_key(key))
            target.append(_page_for_key(key));

    const QPointer<QWidget> current = tabs_->currentWidget();
    // Removing, inserting and moving tabs can change the current index several times. While this
    // flag is set on_tab_changed() returns at once, so pages passed through on the way are not
    // refreshed.
    tab_change_suspended_ = true;
    tabs_->setUpdatesEnabled(false);
    guarded(lcWindow(), "apply_tab_layout reconciliation failed:", [&] {
        // Runs from the last tab to the first, so a removal does not shift the tabs still to be
        // checked. removeTab() does not delete the page, which can therefore be inserted again
        // later.
        for (int i = tabs_->count() - 1; i >= 0; --i)
            if (!target.contains(tabs_->widget(i)))
                tabs_->removeTab(i);
        // After each round the tabs up to this position match the target. With tabs A, B, C and
        // target C, A, B, the first round moves C from 2 to 0, and the next two find A and B
        // already in place.
        for (int position = 0; position < target.size(); ++position) {
            QWidget* page = target[position];
            const int index = tabs_->indexOf(page);
            if (index < 0) {
                // The target holds only pages found through canonical keys, so this search finds
                // an entry and its result is used without a check.
                const CanonicalTab* tab =
                    std::find_if(TAB_CANONICAL.begin(), TAB_CANONICAL.end(),
                                 [&](const CanonicalTab& t) { return _page_for_key(t.key) == page; });
                tabs_->insertTab(position, page, tab_icons_.value(tab->key), tr(tab->title));
            } else if (index != position) {
                // Moving the tab in the bar takes its page along, as the tab widget follows the
                // bar's moves; the page is not removed and inserted again.
                tabs_->tabBar()->moveTab(index, position);
            }
        }
    });
    // A failure inside the guarded block ends there, so these two resets still run and the window
    // does not stay frozen or deaf to tab changes.
    tabs_->setUpdatesEnabled(true);
    tab_change_suspended_ = false;
    // The user stays on the same page wherever its tab has gone; if that page is now hidden, the
    // first tab is shown. The suspension is over, so a change made here does refresh the page
    // entered.
    if (current && tabs_->indexOf(current) >= 0)
        tabs_->setCurrentWidget(current);
    else if (tabs_->count() > 0)
        tabs_->setCurrentIndex(0);
    _rebuild_module_menu();
}

void MainWindow::on_tab_changed(int index)
{
    if (tab_change_suspended_)
        return;
    QWidget* page = tabs_->widget(index);
    // Each refresh is guarded on its own: one that fails is logged and the others still run.
    QWidget* left_page = std::exchange(shown_page_, page);
    // Compares the page shown last with the new one, so a signal that brings the same page again
    // does not count as leaving it.
    if (auto* left = qobject_cast<PublisherWidget*>(left_page); left && left != page)
        guarded(lcWindow(), "Publisher: restoring the outliner on leaving failed:",
                [left] { left->_restore_outliner_after_styles(); });
    // Called for every change of tab with both pages, so it can act on leaving the mind map as
    // well as on entering it.
    guarded(lcWindow(), "Bubbles: following the tab change failed:",
            [this, left_page, page] { mindmap_follower_->follow_tab_change(left_page, page); });
    // By type rather than by member: a lazy page is shown before its member points at it.
    if (page == writer_tab_) {
        guarded(lcWindow(), "Writer: refresh on entering failed:", [this] { writer_->on_tab_shown(); });
        // Cards, summaries and settings may have changed elsewhere.
        guarded(lcWindow(), "Compass: rebuild on entering failed:", [this] { compass_->rebuild(); });
    } else if (auto* publisher = qobject_cast<PublisherWidget*>(page)) {
        start_pdf_engine_preload();
        designer_tab_host_->ensure_preview_fonts_flushed();
        // Runs on the next turn of the event loop, after this handler has returned. With the
        // publisher as context the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, publisher, &PublisherWidget::update_preview);
    } else if (auto* timeline = qobject_cast<TimelineWidget*>(page)) {
        guarded(lcWindow(), "Timeline: refresh on entering failed:", [timeline] {
            timeline->_clear_sticky_lanes();
            timeline->refresh_from_project();
        });
    } else if (auto* designer = qobject_cast<DesignerWidget*>(page)) {
        designer_tab_host_->on_entered(*designer);
    } else if (auto* atlas = qobject_cast<InventoryApp*>(page)) {
        guarded(lcWindow(), "Atlas: load_data on entering failed:", [atlas] { atlas->load_data(); });
    } else if (page == publisher_widget_) {
        start_pdf_engine_preload();  // its placeholder: the engine starts while the page is built
    }
}
