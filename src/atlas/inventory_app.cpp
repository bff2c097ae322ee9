/*
 * Builds the atlas tab, a tool bar over a splitter with a stack of pages beside a sidebar for the
 * tree, and keeps it in step with the project. The constructor makes the shell and queues three
 * stages, for the profile, the template editor and the tree, which run at once or through later
 * calls of build_next_stage(). After that stale_ steers the work: load_data() leaves it set while
 * the tab is off screen, and showEvent() catches up. A rebuild first drops a current tag or
 * category that the project no longer has, then fills the tree, and the panels are drawn from what
 * remains.
 */
#include "atlas/inventory_app.h"

#include "atlas/atlas_log.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/atlas_tree.h"
#include "atlas/category_template_editor.h"
#include "atlas/picture_adjuster.h"
#include "model/app_settings.h"
#include "model/project.h"
#include "platform/clock.h"
#include "platform/qss_generator.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The limits bound the sidebar widget itself and also go to the helpers that read and record its
// stored width, so both follow a change made here.
constexpr PaneWidthRule ATLAS_SIDEBAR{"atlas_sidebar_width", InventoryApp::DEFAULT_SIDEBAR_WIDTH, 180, 800};
constexpr int CENTRE_MINIMUM_WIDTH = 280;
constexpr int CENTRE_INITIAL_WIDTH = 1000;

struct FilterButton {
    const char* icon;
    const char* tooltip;
};
// A button's place here is its index in filter_buttons_, which is also read through constants such
// as FIELDS_FILTER, so a new order must be matched there. The tooltips go through tr() only when
// the buttons are made.
constexpr std::array<FilterButton, 5> FILTER_BUTTONS{{
    {"icons/list.svg", "Show Custom Fields"},
    {"icons/card.svg", "Show Cards"},
    {"icons/mentions.svg", "Show Mentions"},
    {"icons/sources.svg", "Show Sources"},
    {"icons/filter-outliner.svg", "Filter by Outliner selection"},
}};

QWidget* blank_page()
{
    auto* hint = new QLabel(QObject::tr("Select a tag or category from the sidebar to view its profile."));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setProperty(HINT_PROPERTY, true);
    return hint;
}

}  // namespace

InventoryApp::InventoryApp(StudioContext& context, AtlasHost& host, QWidget* parent, StagedBuildMode build)
    : QWidget(parent), context_(context), host_(host), presets_(load_category_presets()),
      sidebar_width_timer_(new ClockTimer(this)), nickname_timer_(new ClockTimer(this))
{
    sidebar_width_timer_->set_single_shot(true);
    sidebar_width_timer_->set_interval(SIDEBAR_SAVE_DELAY_MS);
    connect(sidebar_width_timer_, &ClockTimer::timeout, this, &InventoryApp::_persist_atlas_sidebar_width);
    nickname_timer_->set_single_shot(true);
    nickname_timer_->set_interval(400);
    connect(nickname_timer_, &ClockTimer::timeout, this, &InventoryApp::refresh_profile_panels);

    stack_ = new QStackedWidget;
    stack_->setMinimumWidth(CENTRE_MINIMUM_WIDTH);
    sidebar_ = new QWidget;
    sidebar_->setMinimumWidth(ATLAS_SIDEBAR.minimum);
    sidebar_->setMaximumWidth(ATLAS_SIDEBAR.maximum);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(stack_);
    splitter_->addWidget(sidebar_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setCollapsible(0, false);
    splitter_->setCollapsible(1, false);
    // The signal comes from moving the handle, not from setSizes(), so applying the stored width
    // doesn't lead to saving it again. The save waits for the timer, as it writes the settings.
    connect(splitter_, &QSplitter::splitterMoved, sidebar_width_timer_, qOverload<>(&ClockTimer::start));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_build_tool_bar());
    layout->addWidget(splitter_, 1);
    _apply_stored_sidebar_width();

    // The profile and the template editor come before the blank page in the stack.
    add_stage([this] { _build_profile(); });
    add_stage([this] { _build_template_editor(); });
    // The tree must come last: showEvent() takes an existing tree_ as the sign that panels_ exists
    // too, and load_data() only marks the tab stale until there is a tree.
    add_stage([this] {
        _build_tree();
        load_data();
    });
    // A whole build runs the stages here until none is left; otherwise the caller has to go on
    // calling build_next_stage().
    if (build == StagedBuildMode::Whole)
        while (build_next_stage()) {
        }
}

InventoryApp::~InventoryApp() = default;

// Asked of the session on each call and not kept, because another project may have taken its
// place.
Project& InventoryApp::project() const { return context_.session().project(); }

AtlasModel InventoryApp::model() const { return AtlasModel(project()); }

QWidget* InventoryApp::_build_tool_bar()
{
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    add_category_button_ =
        new AtlasToolButton(QStringLiteral("icons/folder-plus.svg"), tr("Add Category"), tr("+ Category"), bar);
    bar->addWidget(add_category_button_);
    bar->addSeparator();
    connect(add_category_button_, &QToolButton::clicked, this, &InventoryApp::add_category);
    for (size_t i = 0; i < FILTER_BUTTONS.size(); ++i) {
        auto* button = new AtlasToolButton(QString::fromLatin1(FILTER_BUTTONS[i].icon), tr(FILTER_BUTTONS[i].tooltip),
                                           tr(FILTER_BUTTONS[i].tooltip), bar);
        button->setCheckable(true);
        bar->addWidget(button);
        filter_buttons_[i] = button;
        connect(button, &QToolButton::toggled, this, &InventoryApp::_on_filter_toggled);
    }
    // setChecked() emits toggled, which is already connected, at a time when neither the profile
    // nor the panels exist. The flag marks this change as made by code and not by a click.
    setting_filters_ = true;
    filter_buttons_[FIELDS_FILTER]->setChecked(true);
    setting_filters_ = false;
    return bar;
}

void InventoryApp::_build_profile()
{
    profile_ = new AtlasProfilePage;
    stack_->insertWidget(PROFILE_PAGE, profile_);
    stack_->addWidget(blank_page());
    // The blank page is at index 1 until the template editor is inserted before it, so its place
    // is taken from the count here and not from BLANK_PAGE.
    stack_->setCurrentIndex(stack_->count() - 1);
    profile_adjuster_ = _make_profile_adjuster();
    profile_->add_adjust_buttons(profile_adjuster_->ok_button(), profile_adjuster_->cancel_button());
    // The panels live inside the profile page, so that has to be made first. Visibility is passed
    // as a function so that the panels can ask for the state of the moment.
    panels_ = new AtlasProfilePanels(
        context_, host_, *profile_->panels_area(), [this] { return _on_screen(); }, this);
    _connect_profile();
}

void InventoryApp::_build_template_editor()
{
    template_editor_ = new CategoryTemplateEditor(*this);
    stack_->insertWidget(TEMPLATE_PAGE, template_editor_);
    stack_->setCurrentIndex(BLANK_PAGE);
}

void InventoryApp::_build_tree()
{
    tree_ = new AtlasTree;
    auto* layout = new QVBoxLayout(sidebar_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &InventoryApp::on_item_selected);
    connect(tree_, &QWidget::customContextMenuRequested, this, &InventoryApp::_show_tree_menu);
    connect(tree_, &AtlasTree::rows_dropped, this, &InventoryApp::_on_rows_dropped);
    // WidgetShortcut limits the key to when the tree itself has the focus, so Delete in a text
    // field elsewhere in the tab doesn't remove items.
    auto* delete_key = new QShortcut(QKeySequence::Delete, tree_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(delete_key, &QShortcut::activated, this, &InventoryApp::delete_selected_items);
}

// ---- sidebar ----

void InventoryApp::_apply_stored_sidebar_width()
{
    // The two sizes work as shares: QSplitter fits them to the width it really has, within the
    // minimum and maximum widths.
    splitter_->setSizes({CENTRE_INITIAL_WIDTH, stored_pane_width(ATLAS_SIDEBAR, context_.settings())});
}

void InventoryApp::_persist_atlas_sidebar_width()
{
    // Without a width to record, the setting keeps its earlier value.
    const std::optional<int> width = pane_width_to_record(ATLAS_SIDEBAR, splitter_->sizes().value(1));
    if (!width)
        return;
    AppSettings& settings = context_.settings();
    settings.values[ATLAS_SIDEBAR.key] = *width;
    // A failed save is only logged; the new width stays in the settings in memory.
    if (!settings.save())
        qCWarning(lcAtlas) << "_persist_atlas_sidebar_width failed";
}

void InventoryApp::set_sidebar_visible(bool visible)
{
    // Kept apart from the widget's own state, since isVisible() is also false whenever the whole
    // tab is hidden.
    sidebar_visible_ = visible;
    sidebar_->setVisible(visible);
}

// ---- synchronisation ----

bool InventoryApp::_on_screen() const { return isVisible() && !visibleRegion().isEmpty(); }

void InventoryApp::load_data()
{
    // Off screen or before the tree is built, the work is put off by setting the flag, which
    // showEvent() reads. On screen, a tab that isn't stale is left as it is.
    if (!tree_ || !_on_screen()) {
        stale_ = true;
        return;
    }
    if (stale_)
        _sync_and_rebuild();
}

void InventoryApp::follow_card_edit()
{
    // Without the flag load_data() would do nothing on a visible tab that is up to date.
    stale_ = true;
    load_data();
}

void InventoryApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!tree_)
        return;
    // Scenes may have been written and cards moved while the tab was away: the panels are built
    // afresh on every return, once, whether or not the synchronisation shows the profile again.
    const quint64 before = panels_->refresh_token();
    if (stale_)
        _sync_and_rebuild();
    // An unchanged token means the synchronisation didn't rebuild the panels, so it is done here;
    // after a changed one this would be a second build.
    if (panels_->refresh_token() == before)
        refresh_profile_panels();
}

void InventoryApp::_sync_and_rebuild()
{
    model()._sync_data_only();
    // The project may be another one: a shown item or category may be gone.
    if (current_tag_ && !project().atlas.items.contains(*current_tag_))
        current_tag_.reset();
    if (current_cat_only_ && !project().atlas.has_category(*current_cat_only_))
        current_cat_only_.reset();
    update_tree();
    _fill_category_selector();
    // Cleared last, so that an exception from a step above leaves the tab stale and the next
    // showing tries again.
    stale_ = false;
}

void InventoryApp::persist_atlas() { context_.session().mark_project_changed(); }

void InventoryApp::refresh_profile_panels()
{
    // The profile stage makes the panels, and until it has run there is nothing to rebuild.
    if (!panels_)
        return;
    guarded(lcAtlas(), "Atlas: rebuilding the profile panels failed:", [this] {
        panels_->rebuild(current_tag_, _shown_filters());
    });
    _update_notes_collapsibility();
}

#include "moc_inventory_app.cpp"
