// The window's layout: tool palette, outliner pane, tabs and their lazy pages, tab layout.
#include "app/main_window.h"

#include "app/lazy_tabs.h"
#include "app/pane_width_memory.h"
#include "app/themes.h"
#include "app/tinted_tool_button.h"
#include "atlas/atlas_placeholders.h"
#include "designer/designer_placeholder.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "planning/planning_placeholders.h"
#include "platform/feature_placeholder.h"
#include "platform/guarded.h"
#include "platform/svg_tint.h"
#include "publishing/publisher_placeholder.h"
#include "writer/scene_editor.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace {

constexpr QSize TAB_ICON_SIZE(16, 16);

// The tab's icon: its SVG tinted for the normal look and for the selected one.
QIcon tinted_tab_icon(const QString& key, const ChromeColours& colours)
{
    const QString path = QStringLiteral("tabs/%1.svg").arg(key);
    QIcon icon;
    icon.addPixmap(tinted_svg_pixmap(path, TAB_ICON_SIZE, colours.tab_icon), QIcon::Normal, QIcon::Off);
    icon.addPixmap(tinted_svg_pixmap(path, TAB_ICON_SIZE, colours.tab_icon_selected), QIcon::Normal, QIcon::On);
    icon.addPixmap(tinted_svg_pixmap(path, TAB_ICON_SIZE, colours.tab_icon_selected), QIcon::Selected, QIcon::Off);
    return icon;
}

}  // namespace

void MainWindow::_build_tool_palette()
{
    toolbar = new QToolBar(tr("Tools"), this);
    toolbar->setOrientation(Qt::Vertical);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setMovable(false);
    style_tool_palette(*toolbar, settings.string("theme"));
    addToolBar(Qt::LeftToolBarArea, toolbar);

#ifdef Q_OS_MACOS
    const QString numbers_tip = tr("Numbers (cmd+L)");
#else
    const QString numbers_tip = tr("Numbers (ctrl+L)");
#endif
    // Buttons whose features are not built yet stay visible but disabled.
    _add_tool_button(tr("Finder (ctrl+F)"), "icons/search.svg", false)->setEnabled(false);
    outliner_toggle_btn = _add_tool_button(tr("Outliner (ctrl+Q)"), "icons/outliner.svg", true);
    connect(outliner_toggle_btn, &QToolButton::toggled, this, &MainWindow::toggle_outliner);
    numbers_btn = _add_tool_button(numbers_tip, "icons/numbering.svg", true);
    connect(numbers_btn, &QToolButton::toggled, this, &MainWindow::on_numbers_mode_toggled);
    stats_btn = _add_tool_button(tr("Stats (ctrl+Y)"), "icons/chart-stats.svg", true);
    connect(stats_btn, &QToolButton::toggled, this, &MainWindow::on_stats_mode_toggled);
    jotter_btn = _add_tool_button(tr("Jotter (ctrl+J)"), "icons/jotter.svg", false);
    jotter_btn->setEnabled(false);
    add_items_btn = _add_tool_button(tr("Add Items (ctrl+E)"), "icons/folder-outline.svg", false);
    connect(add_items_btn, &QToolButton::clicked, this, &MainWindow::on_add_items_clicked);
    workarea_btn = _add_tool_button(tr("Sidebar (ctrl+W)"), "icons/sidebar.svg", true);
    workarea_btn->setChecked(true);
    connect(workarea_btn, &QToolButton::toggled, this, &MainWindow::toggle_workarea);
    add_cards_btn = _add_tool_button(tr("Add Card (ctrl+D)"), "icons/card-index-dividers.svg", false);
    add_cards_btn->setEnabled(false);
    add_stack_btn = _add_tool_button(tr("Add Stack (ctrl+G)"), "icons/layer-stack.svg", false);
    connect(add_stack_btn, &QToolButton::clicked, this, [this] { planner_host->add_stack(); });
    quick_publish_btn = _add_tool_button(tr("Quick Publish (ctrl+P)"), "icons/pdf.svg", false);
    quick_publish_btn->setEnabled(false);
}

QToolButton* MainWindow::_add_tool_button(const QString& tooltip, const QString& icon, bool checkable)
{
    auto* button = new TintedToolButton(icon, tooltip, toolbar);
    button->setCheckable(checkable);
    if (checkable)
        connect(button, &QToolButton::toggled, button, &TintedToolButton::_update_icon);
    toolbar->addWidget(button);
    buttons.append(button);
    return button;
}

void MainWindow::setup_ui()
{
    setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; }"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setHandleWidth(0);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { image: none; background: transparent; }"
                                           "QSplitter::handle:hover { background: transparent; }"));
    splitter->setCursor(Qt::ArrowCursor);
    layout->addWidget(splitter);
    setCentralWidget(central);

    _build_outliner_pane();
    _build_tabs();

    outliner_container->setMinimumWidth(OUTLINER_PANE.minimum);
    outliner_container->setMaximumWidth(OUTLINER_PANE.maximum);
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    outliner_width_memory_ = new PaneWidthMemory(splitter, 0, OUTLINER_PANE, settings, this);
    _apply_outliner_width();

    status_bar = statusBar();
    status_bar->showMessage(tr("Ready"));
    screenplay_pane->hide();
    book_editor->show();
}

void MainWindow::_build_outliner_pane()
{
    outliner = new OutlinerTreeView;
    outliner->setModel(outliner_model);
    outliner->expandAll();

    outliner_container = new QWidget;
    auto* layout = new QVBoxLayout(outliner_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outliner);
    connect(outliner, &QWidget::customContextMenuRequested, this, &MainWindow::show_outliner_context_menu);
    auto* row = new QHBoxLayout;
    const std::pair<QString, void (MainWindow::*)()> BUTTONS[]{
        {QStringLiteral("+"), &MainWindow::add_selected_child},
        {QStringLiteral("-"), &MainWindow::delete_selected},
        {QStringLiteral("↑"), &MainWindow::move_selected_up},
        {QStringLiteral("↓"), &MainWindow::move_selected_down},
    };
    for (const auto& [text, operation] : BUTTONS) {
        auto* button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, operation);
        row->addWidget(button);
    }
    layout->addLayout(row);
    splitter->addWidget(outliner_container);
}

void MainWindow::_build_tabs()
{
    tabs = new QTabWidget;
    tabs->setUsesScrollButtons(true);
    tabs->tabBar()->setExpanding(false);
#ifdef Q_OS_MACOS
    tabs->setDocumentMode(true);
    tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar { alignment: left; }"));
#endif
    splitter->addWidget(tabs);

    PlannerTab* planner = planner_host->make_tab();
    planner_width_memory_ = new PaneWidthMemory(planner->splitter(), 1, PLANNER_WORK_AREA, settings, this);
    planner_tab = planner;
    _planner_dirty = true;  // the first visit shows the project the window starts with
    writer_tab = _build_writer_tab();

    _add_lazy_tab(atlas_tab, tr("Atlas"), [] { return new_atlas_placeholder(); });
    _add_lazy_tab(gallery_widget, tr("Sources"), [] { return new_sources_placeholder(); });
    _add_lazy_tab(timeline_widget, tr("Timeline"), [] { return new_timeline_placeholder(); });
    _add_lazy_tab(bubbles_tab, tr("Bubbles"), [] { return new_bubbles_placeholder(); });
    _add_lazy_tab(designer_tab, tr("Designer"), [] { return new_designer_placeholder(); });
    publisher_widget = new_publisher_placeholder();
    _add_lazy_tab(settings_widget, tr("Settings"), [] {
        return new FeaturePlaceholder(tr("Settings"), tr("The application settings will live here."), false);
    });

    const ChromeColours colours = chrome_colours(settings.string("theme"));
    for (const CanonicalTab& tab : TAB_CANONICAL) {
        tab_icons_.insert(tab.key, tinted_tab_icon(tab.key, colours));
        tabs->addTab(_page_for_key(tab.key), tab_icons_.value(tab.key), tr(tab.title));
    }
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        on_tab_changed(index);
        restore_workarea_state();
    });
    guarded(lcWindow(), "Initial apply_tab_layout failed:", [this] { apply_tab_layout(); });
    update_scene_title();
}

void MainWindow::_add_lazy_tab(QPointer<QWidget>& page, const QString& label, const std::function<QWidget*()>& factory)
{
    // The ready callback re-points the window's member from the placeholder to the real page
    // and brings the page in line with the Sidebar button.
    auto* placeholder = new LazyTabPlaceholder(factory, label, [this, &page](QWidget* built) {
        page = built;
        _set_sidebar_visible(built, workarea_btn->isChecked());
    });
    page = placeholder;
    _lazy_tab_placeholders.append(placeholder);
}

QPointer<QWidget>& MainWindow::_page_for_key(const QString& key)
{
    static const QHash<QString, QPointer<QWidget> MainWindow::*> MEMBERS{
        {"writer", &MainWindow::writer_tab},        {"planner", &MainWindow::planner_tab},
        {"atlas", &MainWindow::atlas_tab},          {"timeline", &MainWindow::timeline_widget},
        {"bubbles", &MainWindow::bubbles_tab},      {"sources", &MainWindow::gallery_widget},
        {"designer", &MainWindow::designer_tab},    {"publisher", &MainWindow::publisher_widget},
        {"settings", &MainWindow::settings_widget},
    };
    const auto member = MEMBERS.value(key, nullptr);
    if (!member)
        throw std::out_of_range("unknown tab key " + key.toStdString());
    return this->*member;
}

bool MainWindow::_is_lazy_placeholder(QWidget* widget) const
{
    const auto* placeholder = qobject_cast<LazyTabPlaceholder*>(widget);
    return placeholder && !placeholder->is_materialized();
}

QList<QPointer<LazyTabPlaceholder>> MainWindow::lazy_tab_placeholders() const { return _lazy_tab_placeholders; }

QList<std::pair<QString, bool>> MainWindow::_effective_tab_layout() const
{
    QList<std::pair<QString, bool>> layout;
    QSet<QString> taken;
    QSet<QString> canonical;
    for (const CanonicalTab& tab : TAB_CANONICAL)
        canonical.insert(tab.key);
    for (const auto& entry : json_array(settings.values, "tab_layout")) {
        const QString key = json_string(entry, "key");
        if (!canonical.contains(key) || taken.contains(key))
            continue;
        taken.insert(key);
        layout.append({key, json_truthy(entry, "visible", true)});
    }
    for (const CanonicalTab& tab : TAB_CANONICAL)
        if (!taken.contains(tab.key))
            layout.append({tab.key, true});
    return layout;
}

void MainWindow::apply_tab_layout()
{
    if (!tabs)
        return;
    QList<QWidget*> target;
    for (const auto& [key, visible] : _effective_tab_layout())
        if (visible && _page_for_key(key))
            target.append(_page_for_key(key));

    const QPointer<QWidget> current = tabs->currentWidget();
    tab_change_suspended_ = true;
    tabs->setUpdatesEnabled(false);
    guarded(lcWindow(), "apply_tab_layout reconciliation failed:", [&] {
        for (int i = tabs->count() - 1; i >= 0; --i)
            if (!target.contains(tabs->widget(i)))
                tabs->removeTab(i);
        for (int position = 0; position < target.size(); ++position) {
            QWidget* page = target[position];
            const int index = tabs->indexOf(page);
            if (index < 0) {
                const CanonicalTab* tab =
                    std::find_if(TAB_CANONICAL.begin(), TAB_CANONICAL.end(),
                                 [&](const CanonicalTab& t) { return _page_for_key(t.key) == page; });
                tabs->insertTab(position, page, tab_icons_.value(tab->key), tr(tab->title));
            } else if (index != position) {
                tabs->tabBar()->moveTab(index, position);
            }
        }
    });
    tabs->setUpdatesEnabled(true);
    tab_change_suspended_ = false;
    if (current && tabs->indexOf(current) >= 0)
        tabs->setCurrentWidget(current);
    else if (tabs->count() > 0)
        tabs->setCurrentIndex(0);
    _rebuild_module_menu();
}

void MainWindow::on_tab_changed(int index)
{
    if (tab_change_suspended_)
        return;
    QWidget* page = tabs->widget(index);
    if (page == writer_tab) {
        update_scene_title();
        update_stats();
    } else if (page == publisher_widget)
        _start_pdf_engine_preload();
    if (page == planner_tab && std::exchange(_planner_dirty, false))
        refresh_planner();
    previous_tab_ = page;
}
