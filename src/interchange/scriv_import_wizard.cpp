#include "interchange/scriv_import_wizard.h"

#include "interchange/import_job.h"
#include "interchange/scriv_package.h"
#include "interchange/scriv_plan.h"
#include "model/asset_folders.h"
#include "platform/sliced_steps.h"
#include "platform/svg_tint.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcScrivImport)

namespace {

constexpr int ITEM_COLUMN = 0;
constexpr int BECOMES_COLUMN = 1;
constexpr int ICON_SIDE = 16;
constexpr int PROGRESS_POLL_MS = 50;

const QColor ROLE_TEXT{"#38413d"};
const QColor DIM_TEXT{"#9aa0a0"};
const QColor ICON_TINT{"#787878"};

// Stops the conversion at the next scene once Cancel was pressed.
struct ConversionCancelled : std::runtime_error {
    ConversionCancelled() : std::runtime_error("cancelled") {}
};

QString role_icon_file(ScrivRole role)
{
    switch (role) {
    case ScrivRole::Book:
        return QStringLiteral("icons/book.svg");
    case ScrivRole::Act:
        return QStringLiteral("icons/act.svg");
    case ScrivRole::Chapter:
        return QStringLiteral("icons/chapter.svg");
    case ScrivRole::Scene:
        return QStringLiteral("icons/scene.svg");
    case ScrivRole::Card:
        return QStringLiteral("icons/card-index-dividers.svg");
    case ScrivRole::Source:
        return QStringLiteral("tabs/sources.svg");
    case ScrivRole::Ignore:
    case ScrivRole::Flatten:
        break;
    }
    return {};
}

bool dim_role(ScrivRole role) { return role == ScrivRole::Ignore || role == ScrivRole::Flatten; }

QFrame* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

ScrivenerImportWizard::ScrivenerImportWizard(const QString& scriv_path, ScrivImportHost& host, QWidget* parent)
    : QDialog(parent), host_(host)
{
    build_layout();
    progress_timer_.setInterval(PROGRESS_POLL_MS);
    connect(&progress_timer_, &QTimer::timeout, this, &ScrivenerImportWizard::show_conversion_progress);
    start_reading(scriv_path);
}

ScrivenerImportWizard::~ScrivenerImportWizard()
{
    if (reading_job_)
        reading_job_->cancel();
    if (job_) {
        cancel_requested_->store(true);
        job_->cancel();
    }
}

void ScrivenerImportWizard::build_layout()
{
    setWindowTitle(tr("Import Scrivener Project"));
    setMinimumSize(720, 460);
    resize(980, 640);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Set how each item maps onto your structure — the preview updates as you go.")));
    layout->addWidget(build_role_row());

    binder_tree_ = new QTreeWidget;
    binder_tree_->setObjectName(QStringLiteral("binder_tree"));
    binder_tree_->setHeaderLabels({tr("Item"), tr("Becomes")});
    binder_tree_->setColumnWidth(ITEM_COLUMN, 340);
    binder_tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    preview_tree_ = new QTreeWidget;
    preview_tree_->setObjectName(QStringLiteral("preview_tree"));
    preview_tree_->setHeaderHidden(true);

    const auto titled = [](const QString& title, QWidget* tree) {
        auto* pane = new QWidget;
        auto* pane_layout = new QVBoxLayout(pane);
        pane_layout->setContentsMargins(0, 0, 0, 0);
        pane_layout->addWidget(new QLabel(title));
        pane_layout->addWidget(tree);
        return pane;
    };
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(titled(tr("Scrivener Binder"), binder_tree_));
    splitter->addWidget(titled(tr("Torvel Outliner"), preview_tree_));
    splitter->setSizes({560, 420});
    layout->addWidget(splitter, 1);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status_line"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("import_progress"));
    progress_->setTextVisible(true);
    progress_->hide();
    layout->addWidget(progress_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    import_button_ = buttons_->button(QDialogButtonBox::Ok);
    import_button_->setText(tr("Import"));
    connect(import_button_, &QPushButton::clicked, this, &ScrivenerImportWizard::start_import);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ScrivenerImportWizard::reject);
    layout->addWidget(buttons_);
}

QWidget* ScrivenerImportWizard::build_role_row()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Set role:")));
    role_combo_ = new QComboBox;
    role_combo_->setObjectName(QStringLiteral("role_combo"));
    for (const ScrivRole role : ROLE_CHOICES)
        role_combo_->addItem(role_icon(role), role_label(role), QVariant::fromValue(int(role)));
    layout->addWidget(role_combo_);
    controls_.append(role_combo_);

    const auto chosen_role = [this] { return ScrivRole(role_combo_->currentData().toInt()); };
    const auto add_button = [&](QAbstractButton* button, const char* name, const QString& tip, auto&& change) {
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        layout->addWidget(button);
        controls_.append(button);
        connect(button, &QAbstractButton::clicked, this, [this, change] { change_roles(change); });
    };
    add_button(new QPushButton(tr("Apply to selected")), "apply_selected", {},
               [this, chosen_role](const auto& nodes) { set_roles(roles_, nodes, chosen_role(), false); });
    add_button(new QPushButton(tr("Apply to subtree")), "apply_subtree",
               tr("Set the selected items AND everything inside them to this role.\n"
                  "Best for marking a whole branch as Source or Ignored."),
               [this, chosen_role](const auto& nodes) { set_roles(roles_, nodes, chosen_role(), true); });
    layout->addWidget(separator());
    auto* up = new QToolButton;
    up->setText(tr("Promote ▲"));
    add_button(up, "promote", tr("Move the selected branch one level up the hierarchy."),
               [this](const auto& nodes) { shift_roles(roles_, nodes, -1); });
    auto* down = new QToolButton;
    down->setText(QStringLiteral("▼"));
    add_button(down, "demote", tr("Move the selected branch one level down the hierarchy."),
               [this](const auto& nodes) { shift_roles(roles_, nodes, 1); });
    layout->addWidget(separator());
    add_button(new QPushButton(tr("Auto-map subtree")), "auto_map",
               tr("Inside the selected folder: every folder becomes a %1 and every document becomes a %2.")
                   .arg(role_label(ScrivRole::Chapter), role_label(ScrivRole::Scene)),
               [this](const auto& nodes) { auto_map_roles(roles_, nodes); });
    add_button(new QPushButton(tr("Reset to auto")), "reset_roles", {}, [this](const auto&) {
        const ScrivBinder& binder = package_->parse();
        roles_ = propose_roles(binder.roots, binder.keywords).roles;
    });
    layout->addStretch(1);
    return row;
}

QString ScrivenerImportWizard::role_label(ScrivRole role) const
{
    switch (role) {
    case ScrivRole::Book:
        return host_.get_structure_label(QStringLiteral("Book"));
    case ScrivRole::Act:
        return host_.get_structure_label(QStringLiteral("Act"));
    case ScrivRole::Chapter:
        return host_.get_structure_label(QStringLiteral("Chapter"));
    case ScrivRole::Scene:
        return host_.get_structure_label(QStringLiteral("Scene"));
    case ScrivRole::Card:
        return tr("Card");
    case ScrivRole::Source:
        return tr("Source");
    case ScrivRole::Ignore:
        return tr("Ignore");
    case ScrivRole::Flatten:
        break;
    }
    return tr("Pass through");
}

QIcon ScrivenerImportWizard::role_icon(ScrivRole role) const
{
    // Drawn once per role: the Becomes column asks for every row at each refresh.
    if (const auto found = icon_cache_.constFind(int(role)); found != icon_cache_.constEnd())
        return *found;
    const QString file = role_icon_file(role);
    const QIcon icon = file.isEmpty()
                           ? QIcon()
                           : QIcon(tinted_svg_pixmap(resolve_asset(file), QSize(ICON_SIDE, ICON_SIDE), ICON_TINT));
    icon_cache_.insert(int(role), icon);
    return icon;
}

void ScrivenerImportWizard::start_reading(const QString& scriv_path)
{
    status_->setText(tr("Reading the Scrivener project…"));
    progress_->setRange(0, 0);
    progress_->show();
    set_editable(false);

    // A large binder takes longer to read than a turn of the event loop may last.
    reading_job_ = ImportJob::create(tr("Could not read the Scrivener project"),
                                     [scriv_path](const ImportLog&) { return load_for_wizard(scriv_path); });
    connect(reading_job_.get(), &ImportJob::finished, this,
            [this] { binder_read(reading_job_->take_result<ScrivWizardStart>()); });
    connect(reading_job_.get(), &ImportJob::failed, this,
            [this](const QString&, const QString& error) { binder_failed(error); });
    reading_job_->start();
}

void ScrivenerImportWizard::binder_read(ScrivWizardStart start)
{
    package_ = std::move(start.package);
    roles_ = std::move(start.proposal.roles);
    for_each_scriv_node(package_->parse().roots, [this](const ScrivNode& node) { nodes_.insert(node.uuid, &node); });
    reading_parts_left_ = 2;  // the binder's rows and the first outline

    binder_rows_ = new SlicedSteps(this);
    queue_binder_rows({}, package_->parse().roots);
    connect(binder_rows_, &SlicedSteps::finished, this, [this] {
        binder_tree_->expandToDepth(1);  // the roots and their children
        reading_part_done();
    });

    // The worker gets its own copy of the roles; the binder is only read from here on.
    reading_job_ = ImportJob::create(tr("Could not read the Scrivener project"),
                                     [package = package_, roles = roles_](const ImportLog&) {
                                         return assemble_plan(package->parse(), roles, *package, false);
                                     });
    connect(reading_job_.get(), &ImportJob::finished, this, [this] {
        first_plan_ = reading_job_->take_result<ImportPlan>();
        reading_job_.reset();
        reading_part_done();
    });
    connect(reading_job_.get(), &ImportJob::failed, this,
            [this](const QString&, const QString& error) { reading_failed(error); });
    reading_job_->start();
    binder_rows_->start();
}

void ScrivenerImportWizard::binder_failed(const QString& error)
{
    reading_job_.reset();
    reading_ = false;
    binder_error_ = error;
    QDialog::reject();
}

void ScrivenerImportWizard::queue_binder_rows(const QString& parent_uuid, const QList<ScrivNode>& nodes)
{
    // In binder order, so each row's parent is made before it.
    for (const ScrivNode& node : nodes) {
        binder_rows_->add([this, parent_uuid, &node] { add_binder_row(parent_uuid, node); });
        queue_binder_rows(node.uuid, node.children);
    }
}

void ScrivenerImportWizard::add_binder_row(const QString& parent_uuid, const ScrivNode& node)
{
    static const QIcon FOLDER_ICON(tinted_svg_pixmap(resolve_asset(QStringLiteral("icons/folder-outline.svg")),
                                                     QSize(ICON_SIDE, ICON_SIDE), ICON_TINT));
    QTreeWidgetItem* parent = parent_uuid.isEmpty() ? binder_tree_->invisibleRootItem() : rows_.value(parent_uuid);
    auto* row = new QTreeWidgetItem(parent);
    row->setText(ITEM_COLUMN, node.title.isEmpty() ? tr("(untitled)") : node.title);
    row->setData(ITEM_COLUMN, Qt::UserRole, node.uuid);
    if (node.is_folder())
        row->setIcon(ITEM_COLUMN, FOLDER_ICON);
    if (const QString synopsis = package_->synopsis(node.uuid); !synopsis.isEmpty())
        row->setToolTip(ITEM_COLUMN, synopsis);
    show_role(row, roles_.value(node.uuid, ScrivRole::Flatten));
    rows_.insert(node.uuid, row);
}

void ScrivenerImportWizard::reading_part_done()
{
    if (--reading_parts_left_ > 0)
        return;
    reading_ = false;
    rebuild_preview(first_plan_);
    show_status(first_plan_);
    first_plan_ = {};
    set_editable(true);
}

void ScrivenerImportWizard::reading_failed(const QString& error)
{
    reading_job_.reset();
    binder_rows_->drop();
    reading_ = false;
    progress_->hide();
    qCWarning(lcScrivImport) << "Scrivener import: the project could not be read:" << error;
    status_->setText(tr("Could not read the Scrivener project: %1").arg(error));
}

QList<const ScrivNode*> ScrivenerImportWizard::selected_nodes() const
{
    QList<const ScrivNode*> nodes;
    for (const QTreeWidgetItem* row : binder_tree_->selectedItems())
        if (const ScrivNode* node = nodes_.value(row->data(ITEM_COLUMN, Qt::UserRole).toString()))
            nodes.append(node);
    return nodes;
}

void ScrivenerImportWizard::change_roles(const std::function<void(const QList<const ScrivNode*>&)>& change)
{
    change(selected_nodes());
    refresh();
}

void ScrivenerImportWizard::refresh()
{
    update_becomes_column();
    const ImportPlan plan = assemble_plan(package_->parse(), roles_, *package_, false);
    rebuild_preview(plan);
    show_status(plan);
}

void ScrivenerImportWizard::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)  // the role colours follow the theme
        update_becomes_column(true);
}

void ScrivenerImportWizard::update_becomes_column(bool every_row)
{
    // A role command changes a few rows; restyling every row of a large binder took longer than
    // a turn may last.
    for (auto row = rows_.constBegin(); row != rows_.constEnd(); ++row) {
        const ScrivRole role = roles_.value(row.key(), ScrivRole::Flatten);
        if (every_row || row.value()->data(BECOMES_COLUMN, Qt::UserRole) != QVariant(int(role)))
            show_role(row.value(), role);
    }
}

void ScrivenerImportWizard::show_role(QTreeWidgetItem* row, ScrivRole role) const
{
    row->setData(BECOMES_COLUMN, Qt::UserRole, int(role));
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    const QColor role_text = dark ? palette().color(QPalette::Text) : ROLE_TEXT;
    row->setText(BECOMES_COLUMN, role_label(role));
    row->setIcon(BECOMES_COLUMN, role_icon(role));
    row->setForeground(BECOMES_COLUMN, dim_role(role) ? DIM_TEXT : role_text);
    row->setForeground(ITEM_COLUMN, role == ScrivRole::Ignore ? DIM_TEXT : palette().color(QPalette::Text));
}

void ScrivenerImportWizard::rebuild_preview(const ImportPlan& plan)
{
    preview_tree_->setUpdatesEnabled(false);
    preview_tree_->clear();
    const auto add = [this](QTreeWidgetItem* parent, ScrivRole role, const QString& name) {
        auto* row = new QTreeWidgetItem(parent);
        row->setText(0, name.isEmpty() ? role_label(role) : name);
        row->setIcon(0, role_icon(role));
        return row;
    };
    QTreeWidgetItem* root = preview_tree_->invisibleRootItem();
    int scenes = 0;
    for (const PlanBook& book : plan.books) {
        QTreeWidgetItem* book_row = add(root, ScrivRole::Book, book.name);
        for (const PlanAct& act : book.acts) {
            QTreeWidgetItem* act_row = add(book_row, ScrivRole::Act, act.name);
            for (const PlanChapter& chapter : act.chapters) {
                QTreeWidgetItem* chapter_row = add(act_row, ScrivRole::Chapter, chapter.name);
                for (const PlanScene& scene : chapter.scenes) {
                    QTreeWidgetItem* scene_row = add(chapter_row, ScrivRole::Scene, scene.name);
                    if (!scene.cards.isEmpty())
                        new QTreeWidgetItem(scene_row, {counted(int(scene.cards.size()), QStringLiteral("card"))});
                    ++scenes;
                }
            }
        }
    }
    if (!plan.sources.isEmpty()) {
        QTreeWidgetItem* sources = add(root, ScrivRole::Source, tr("Sources"));
        for (const PlanAlbum& album : plan.sources) {
            auto* album_row = new QTreeWidgetItem(sources, {album.album});
            for (const PlanSourceItem& item : album.items)
                new QTreeWidgetItem(album_row, {QStringLiteral("%1 - %2").arg(item.type, item.name)});
        }
    }
    preview_tree_->expandToDepth(2);
    preview_tree_->setUpdatesEnabled(true);
    preview_scenes_ = scenes;
    import_button_->setEnabled(scenes > 0 && !importing_);
}

void ScrivenerImportWizard::show_status(const ImportPlan& plan)
{
    const PlanCounts counts = plan.counts();
    QStringList parts{
        counted(counts.books, role_label(ScrivRole::Book)), counted(counts.acts, role_label(ScrivRole::Act)),
        counted(counts.chapters, role_label(ScrivRole::Chapter)), counted(counts.scenes, role_label(ScrivRole::Scene))};
    if (counts.cards > 0)
        parts.append(counted(counts.cards, role_label(ScrivRole::Card)));
    if (counts.source_items > 0)
        parts.append(counted(counts.source_items, QStringLiteral("source item")));
    QString text = tr("Will import:  ") + parts.join(QStringLiteral(" · "));
    if (!plan.warnings.isEmpty())
        text += QStringLiteral("\n⚠ ") + plan.warnings.join(QStringLiteral("  "));
    status_->setText(text);
}

void ScrivenerImportWizard::set_editable(bool editable)
{
    for (QWidget* control : std::as_const(controls_))
        control->setEnabled(editable);
    binder_tree_->setEnabled(editable);
    import_button_->setEnabled(editable && preview_scenes_ > 0);
    if (editable) {
        progress_->hide();
        progress_timer_.stop();
    }
}

void ScrivenerImportWizard::start_import()
{
    if (importing_ || preview_scenes_ == 0)
        return;
    importing_ = true;
    const int total = std::max(1, preview_scenes_);
    progress_->setRange(0, total);
    progress_->setValue(0);
    progress_->show();
    status_->setText(tr("Converting scenes…"));
    set_editable(false);

    scenes_done_ = std::make_shared<std::atomic<int>>(0);
    cancel_requested_ = std::make_shared<std::atomic<bool>>(false);
    shown_progress_ = -1;
    // The worker gets its own copy of the roles; the package and its binder are shared, and the
    // wizard reads neither while the conversion runs.
    job_ = ImportJob::create(tr("Import failed"), [package = package_, roles = roles_, done = scenes_done_,
                                                   cancel = cancel_requested_](const ImportLog&) {
        const ImportPlan plan = assemble_plan(package->parse(), roles, *package, true, [&](int scenes) {
            done->store(scenes);
            if (cancel->load())
                throw ConversionCancelled();
        });
        if (cancel->load())
            throw ConversionCancelled();
        const int without_data = package->items_without_data();
        if (without_data > 0)
            qCInfo(lcScrivImport) << "Scrivener import:" << without_data
                                  << "item(s) without a data folder were read as empty";
        return build_import(plan, *package);
    });
    connect(job_.get(), &ImportJob::finished, this, &ScrivenerImportWizard::conversion_finished);
    connect(job_.get(), &ImportJob::failed, this,
            [this](const QString&, const QString& error) { conversion_failed(error); });
    progress_timer_.start();
    job_->start();
}

void ScrivenerImportWizard::show_conversion_progress()
{
    if (!scenes_done_)
        return;
    const int done = scenes_done_->load();
    if (done == shown_progress_)
        return;
    shown_progress_ = done;
    progress_->setValue(std::min(done, progress_->maximum()));
}

void ScrivenerImportWizard::conversion_failed(const QString& error)
{
    job_.reset();
    importing_ = false;
    if (cancel_requested_->load()) {
        status_->setText(tr("Import cancelled."));
    } else {
        qCWarning(lcScrivImport) << "Scrivener import: the conversion failed:" << error;
        status_->setText(tr("Import failed: %1").arg(error));
    }
    set_editable(true);
}

void ScrivenerImportWizard::conversion_finished()
{
    BuiltImport built = job_->take_result<BuiltImport>();
    job_.reset();
    progress_timer_.stop();
    show_conversion_progress();
    // A Cancel that came after the last scene still wins: nothing has been added yet.
    if (cancel_requested_->load()) {
        importing_ = false;
        status_->setText(tr("Import cancelled."));
        set_editable(true);
        return;
    }
    status_->setText(tr("Adding to your project…"));
    progress_->setRange(0, 0);
    try {
        result_ = add_built_import(std::move(built), host_);
    } catch (const std::exception& e) {
        qCWarning(lcScrivImport) << "Scrivener import: adding failed:" << e.what();
        importing_ = false;
        status_->setText(tr("Import failed while adding: %1").arg(QString::fromUtf8(e.what())));
        set_editable(true);
        return;
    }
    importing_ = false;
    accept();
}

void ScrivenerImportWizard::reject()
{
    if (importing_) {
        if (cancel_requested_)
            cancel_requested_->store(true);
        return;
    }
    QDialog::reject();
}
