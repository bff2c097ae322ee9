/*
 * Drives the import dialog as a chain of worker jobs whose results return through signals. The
 * constructor's reading job yields the binder model and the first preview; then each role command
 * queues a change and starts a preview job, whose returned roles replace the wizard's own. Import
 * converts the texts with a copy of those roles, and adding the result through the host runs on
 * the GUI thread. Reading and conversion each get a fresh WorkProgress: the worker stores counts,
 * a timer shows them, and a set stop flag makes the next report throw.
 */
#include "interchange/scriv_import_wizard.h"

#include "interchange/import_job.h"
#include "interchange/scriv_package.h"
#include "interchange/scriv_wizard_models.h"
#include "platform/freed_on_worker.h"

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
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>
#include <tuple>

Q_DECLARE_LOGGING_CATEGORY(lcScrivImport)

// Shared by the wizard and the worker it started.
struct WorkProgress {
    // The two counts are stored one after the other, so a reader can catch a new `done` beside an
    // old `total`; show_work_progress() clamps for that.
    std::atomic<int> done = 0;
    std::atomic<int> total = 0;
    // Goes from false to true and is not set back: a new run takes a new WorkProgress instead.
    std::atomic<bool> stop = false;
};

namespace {

// The bar is polled rather than signalled, so a worker may report as often as it likes and the
// window still repaints at most about twenty times a second.
constexpr int PROGRESS_POLL_MS = 50;
constexpr int ITEM_COLUMN_WIDTH = 340;

// Ends a worker's work at its next report once the wizard asked it to stop.
struct WorkStopped : std::runtime_error {
    // The text is not what marks a cancel: conversion_failed() looks at the stop flag.
    WorkStopped() : std::runtime_error("cancelled") {}
};

// The returned function shares ownership of the counts, so a worker still running after the wizard
// is gone writes to living memory. It stores first and checks for a stop after, and the throw
// unwinds through whatever work called it.
std::function<void(int, int)> reporter(std::shared_ptr<WorkProgress> work)
{
    return [work = std::move(work)](int done, int total) {
        work->done.store(done);
        work->total.store(total);
        if (work->stop.load())
            throw WorkStopped();
    };
}

QFrame* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Opens the rows of the first `depth` levels, level by level while the rows then in view stay
// few enough to be laid out within a turn; a larger tree opens as far as that allows. Right after
// its model is set the view only notes what is open and lays the rows out once when it draws,
// where expandToDepth() would lay them out again for each row it opens.
void expand_within(QTreeView& view, int depth)
{
    constexpr int MOST_ROWS_SHOWN = 10'000;
    const QAbstractItemModel& model = *view.model();
    QModelIndexList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row, 0));
    // Counts the rows that would be in view, starting with the roots. With depth 1, 3 roots and 20
    // children in each, level 0 brings 60 more, making 63, and opens the roots; level 1 then
    // counts and opens the children in the same way.
    qsizetype shown = rows.size();
    for (int level = 0; level <= depth && !rows.isEmpty(); ++level) {
        qsizetype more = 0;
        for (const QModelIndex& parent : std::as_const(rows))
            more += model.rowCount(parent);
        // Checked before anything on this level opens, so a level opens whole or not at all: with
        // 4,000 rows shown, 6,000 more still open but 6,001 do not.
        if (shown + more > MOST_ROWS_SHOWN)
            return;
        shown += more;
        QModelIndexList children;
        for (const QModelIndex& parent : std::as_const(rows)) {
            const int count = model.rowCount(parent);
            if (count == 0)
                continue;
            view.setExpanded(parent, true);
            // On the last level no children are gathered, which leaves `rows` empty and ends the
            // loop.
            for (int row = 0; row < count && level < depth; ++row)
                children.append(model.index(row, 0, parent));
        }
        rows = std::move(children);
    }
}

QTreeView* tree_view(const char* name)
{
    auto* view = new QTreeView;
    view->setObjectName(QLatin1String(name));
    view->setUniformRowHeights(true);  // rows are laid out without asking each one its size
    return view;
}

}  // namespace

ScrivenerImportWizard::ScrivenerImportWizard(const QString& scriv_path, ScrivImportHost& host, QWidget* parent)
    : QDialog(parent), host_(host),
      look_(std::make_unique<RoleLook>([&host](const QString& name) { return host.get_structure_label(name); }))
{
    // The look needs its palette before build_layout(), which takes the role icons from it, and
    // the widgets must exist before start_reading() writes to them. The look also keeps a
    // reference to the host, so the host must outlive the wizard.
    look_->follow_palette(palette());
    build_layout();
    progress_timer_.setInterval(PROGRESS_POLL_MS);
    connect(&progress_timer_, &QTimer::timeout, this, &ScrivenerImportWizard::show_work_progress);
    start_reading(scriv_path);
}

ScrivenerImportWizard::~ScrivenerImportWizard()
{
    // Reaches a reading or a conversion at its next report. A preview has no reporter, so for that
    // one the cancel() below is the only request.
    if (work_)
        work_->stop.store(true);
    for (const std::shared_ptr<ImportJob>& job : {reading_job_, preview_job_, job_})
        if (job)
            job->cancel();
    // The package with its binder and texts, the roles and the outline's rows of a large binder
    // take tens of milliseconds to free; the models that refer to them go after this unasked.
    free_on_worker(std::make_tuple(std::move(package_), std::move(roles_), std::move(proposed_roles_),
                                   std::move(pending_changes_), preview_model_->set_rows({})));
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

    binder_tree_ = tree_view("binder_tree");
    binder_tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    preview_tree_ = tree_view("preview_tree");
    preview_tree_->setHeaderHidden(true);
    // The preview model exists from the start, so the destructor and preview_ready() use it
    // without a check; the binder model comes only once the package is read.
    preview_model_ = new ScrivPreviewModel(*look_, this);
    preview_tree_->setModel(preview_model_);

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
    // Import is wired to its own click and the box's accepted signal is left unconnected, so the
    // dialog stays open until conversion_finished() accepts it.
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
    // The role travels as an int in the item's data, which set_to_chosen() casts back.
    for (const ScrivRole role : ROLE_CHOICES)
        role_combo_->addItem(look_->icon(role), look_->label(role), QVariant::fromValue(int(role)));
    layout->addWidget(role_combo_);
    controls_.append(role_combo_);

    const auto add_button = [&](QAbstractButton* button, const char* name, const QString& tip, RoleCommand command) {
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        layout->addWidget(button);
        controls_.append(button);
        // The connection outlives this function, so the command is captured by value and not by
        // reference like the rest of the helper.
        connect(button, &QAbstractButton::clicked, this, [this, command] { change_roles(command); });
    };
    // Each command reads the role chosen when it is clicked.
    const auto set_to_chosen = [this](bool subtree) -> RoleCommand {
        // Two steps on two threads: the outer function runs at the click and may read the combo
        // box, while the inner one runs later on a worker and so carries the role as a plain
        // value. The node pointers it holds stay valid because the preview job shares the package
        // that owns the binder.
        return [this, subtree](const QList<const ScrivNode*>& nodes) -> RoleChange {
            const ScrivRole role = ScrivRole(role_combo_->currentData().toInt());
            return [nodes, role, subtree](ScrivRoles& roles) { set_roles(roles, nodes, role, subtree); };
        };
    };
    // Negative steps go up the hierarchy and positive ones down: Promote passes -1, Demote 1.
    const auto shift_by = [](int steps) -> RoleCommand {
        return [steps](const QList<const ScrivNode*>& nodes) -> RoleChange {
            return [nodes, steps](ScrivRoles& roles) { shift_roles(roles, nodes, steps); };
        };
    };
    add_button(new QPushButton(tr("Apply to selected")), "apply_selected", {}, set_to_chosen(false));
    add_button(new QPushButton(tr("Apply to subtree")), "apply_subtree",
               tr("Set the selected items AND everything inside them to this role.\n"
                  "Best for marking a whole branch as Source or Ignored."),
               set_to_chosen(true));
    layout->addWidget(separator());
    auto* up = new QToolButton;
    up->setText(tr("Promote ▲"));
    add_button(up, "promote", tr("Move the selected branch one level up the hierarchy."), shift_by(-1));
    auto* down = new QToolButton;
    down->setText(QStringLiteral("▼"));
    add_button(down, "demote", tr("Move the selected branch one level down the hierarchy."), shift_by(1));
    layout->addWidget(separator());
    add_button(new QPushButton(tr("Auto-map subtree")), "auto_map",
               tr("Inside the selected folder: every folder becomes a %1 and every document becomes a %2.")
                   .arg(look_->label(ScrivRole::Chapter), look_->label(ScrivRole::Scene)),
               [](const QList<const ScrivNode*>& nodes) -> RoleChange {
                   return [nodes](ScrivRoles& roles) { auto_map_roles(roles, nodes); };
               });
    // The proposal is made once, from the package as it was read.
    add_button(new QPushButton(tr("Reset to auto")), "reset_roles", {},
               [this](const QList<const ScrivNode*>&) -> RoleChange {
                   // Copied at the click, since the proposal is still empty when this row is
                   // built. It replaces the roles as a whole whatever is selected, overriding
                   // changes queued before it but not those queued after.
                   return [proposed = proposed_roles_](ScrivRoles& roles) { roles = proposed; };
               });
    layout->addStretch(1);
    return row;
}

void ScrivenerImportWizard::start_reading(const QString& scriv_path)
{
    status_->setText(tr("Reading the Scrivener project…"));
    // An empty range makes the bar a busy indicator; show_work_progress() gives it a real range
    // once the worker reports a total above zero.
    progress_->setRange(0, 0);
    progress_->show();
    set_editable(false);

    // Must come before the job is created, as reporter() takes its share of this object there.
    work_ = std::make_shared<WorkProgress>();
    reading_job_ = ImportJob::create(tr("Could not read the Scrivener project"),
                                     [scriv_path, report = reporter(work_)](const ImportLog&) {
                                         ScrivWizardStart start = load_for_wizard(scriv_path, report);
                                         // Worked out here on the worker, and before `start` is
                                         // moved from in the next line.
                                         BinderPlaces places = BinderPlaces::of(start.package->parse().roots);
                                         return std::make_pair(std::move(start), std::move(places));
                                     });
    connect(reading_job_.get(), &ImportJob::finished, this, [this] {
        // The type named here must stay the one the worker's make_pair() returns.
        auto [start, places] = reading_job_->take_result<std::pair<ScrivWizardStart, BinderPlaces>>();
        binder_read(std::move(start), std::move(places));
    });
    connect(reading_job_.get(), &ImportJob::failed, this,
            [this](const QString&, const QString& error) { binder_failed(error); });
    reading_job_->start();
    progress_timer_.start();
}

void ScrivenerImportWizard::binder_read(ScrivWizardStart start, BinderPlaces places)
{
    reading_job_.reset();
    // Package and roles go into the members first, because the binder model is built on the
    // members and not on `start`. The proposal is copied before any command can change the roles,
    // which is what Reset to auto returns to.
    package_ = std::move(start.package);
    roles_ = std::move(start.proposal.roles);
    proposed_roles_ = roles_;
    binder_model_ = new ScrivBinderModel(package_->parse().roots, std::move(places), roles_, *package_, *look_, this);
    binder_tree_->setModel(binder_model_);
    binder_tree_->setColumnWidth(ScrivBinderModel::ITEM_COLUMN, ITEM_COLUMN_WIDTH);
    expand_within(*binder_tree_, 1);  // the roots and their children
    progress_->setRange(0, 0);        // the first outline follows
    // With no changes queued, this first outline shows the proposal itself. `reading_` stays true
    // until preview_ready(), so the controls remain disabled until then.
    start_preview();
}

void ScrivenerImportWizard::binder_failed(const QString& error)
{
    reading_job_.reset();
    reading_ = false;
    stop_work_progress();
    // Set before the dialog closes, so that whoever waits for it to close finds the reason.
    binder_error_ = error;
    QDialog::reject();
}

void ScrivenerImportWizard::show_work_progress()
{
    const int total = work_->total.load();
    // No total reported yet: the bar stays a busy indicator.
    if (total <= 0)
        return;
    if (progress_->maximum() != total)
        progress_->setRange(0, total);
    // `total` was loaded before `done`, so a report in between can put the count past it; 7 of 5
    // shows as 5.
    progress_->setValue(std::min(work_->done.load(), total));
}

void ScrivenerImportWizard::stop_work_progress()
{
    progress_timer_.stop();
    progress_->hide();
}

QList<const ScrivNode*> ScrivenerImportWizard::selected_nodes() const
{
    QList<const ScrivNode*> nodes;
    // Until the binder is read the tree has no model, and so no selection to ask for.
    if (!binder_model_)
        return nodes;
    for (const QModelIndex& row : binder_tree_->selectionModel()->selectedRows(ScrivBinderModel::ITEM_COLUMN))
        if (const ScrivNode* node = binder_model_->node(row))
            nodes.append(node);
    return nodes;
}

// Runs the command at once, so selection and chosen role are those of the click. The change it
// returns waits in `pending_changes_` until a preview that includes it has finished.
void ScrivenerImportWizard::change_roles(const RoleCommand& command)
{
    pending_changes_.append(command(selected_nodes()));
    start_preview();
}

// Each job starts from the last roles that came back and replays all queued changes in order. If
// Promote is clicked and then Demote before the first outline is ready, the first job is cancelled
// and the second carries both, so no click is lost and none is applied twice.
void ScrivenerImportWizard::start_preview()
{
    if (preview_job_)
        preview_job_->cancel();  // a newer change of roles makes its outline stale
    import_button_->setEnabled(false);
    // The worker gets its own copy of the roles and makes the changes; the package is shared, its
    // caches are locked. Copying and changing the roles of a large binder takes longer than a turn
    // may last, and a plan of one is long to let go of: the roles, the rows and the summary come back.
    preview_job_ =
        ImportJob::create(tr("Could not read the Scrivener project"),
                          [package = package_, roles = roles_, changes = pending_changes_](const ImportLog&) {
                              // What the lambda captured is const inside it, so the changes work
                              // on a copy made on the worker.
                              ScrivRoles changed = roles;
                              for (const RoleChange& change : changes)
                                  change(changed);
                              const ImportPlan plan = assemble_plan(package->parse(), changed, *package, false);
                              return std::make_tuple(std::move(changed), PreviewRows::from_plan(plan), plan.summary());
                          });
    ImportJob* job = preview_job_.get();
    // The plain pointer serves only for comparison with `preview_job_`: a result from a job that
    // has since been replaced is dropped. Capturing the shared pointer would make the job keep
    // itself alive.
    connect(job, &ImportJob::finished, this, [this, job] {
        if (preview_job_.get() != job)
            return;
        auto [roles, rows, summary] = preview_job_->take_result<std::tuple<ScrivRoles, PreviewRows, PlanSummary>>();
        // Let go before preview_ready(), since set_editable() and start_import() take a held
        // preview job to mean that the outline is not up to date.
        preview_job_.reset();
        // This job had every change asked so far: a later one would have made it stale.
        pending_changes_.clear();
        // The new roles must be in place before the binder model is told that they changed.
        roles_ = std::move(roles);
        binder_model_->roles_changed();
        preview_ready(std::move(rows), summary);
    });
    connect(job, &ImportJob::failed, this, [this, job](const QString&, const QString& error) {
        if (preview_job_.get() != job)
            return;
        // The queued changes are kept, so the next role command sends them again along with its
        // own.
        preview_job_.reset();
        reading_ = false;
        stop_work_progress();
        qCWarning(lcScrivImport) << "Scrivener import: the project could not be read:" << error;
        status_->setText(tr("Could not read the Scrivener project: %1").arg(error));
    });
    // Started only after both handlers are connected, so that a quick result is not missed.
    preview_job_->start();
}

void ScrivenerImportWizard::preview_ready(PreviewRows rows, const PlanSummary& summary)
{
    // set_rows() hands back the rows it replaced, and a worker frees them, as in the destructor.
    free_on_worker(preview_model_->set_rows(std::move(rows)));
    expand_within(*preview_tree_, 2);  // books, acts and chapters open
    preview_scenes_ = preview_model_->scenes();
    show_status(summary);
    // True for the first outline only, which ends the reading phase and opens the controls.
    if (reading_) {
        reading_ = false;
        stop_work_progress();
        set_editable(true);
    }
    // An outline without scenes cannot be imported.
    import_button_->setEnabled(preview_scenes_ > 0 && !importing_);
}

void ScrivenerImportWizard::show_status(const PlanSummary& summary)
{
    const PlanCounts& counts = summary.counts;
    QStringList parts{counted(counts.books, look_->label(ScrivRole::Book)),
                      counted(counts.acts, look_->label(ScrivRole::Act)),
                      counted(counts.chapters, look_->label(ScrivRole::Chapter)),
                      counted(counts.scenes, look_->label(ScrivRole::Scene))};
    // Books, acts, chapters and scenes are listed even at zero, cards and source items only when
    // there are some.
    if (counts.cards > 0)
        parts.append(counted(counts.cards, look_->label(ScrivRole::Card)));
    if (counts.source_items > 0)
        parts.append(counted(counts.source_items, QStringLiteral("source item")));
    parts.append(counted_words(summary.words));
    QString text = tr("Will import:  ") + parts.join(QStringLiteral(" · "));
    for (const QString& warning : summary.warnings)
        text += QStringLiteral("\n⚠ ") + warning;
    status_->setText(text);
}

void ScrivenerImportWizard::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && look_) {  // the role colours follow the theme
        // The look takes the new palette first, because the binder model that is then told to
        // refresh was built on it.
        look_->follow_palette(palette());
        if (binder_model_)
            binder_model_->roles_changed();
    }
}

// The Cancel button is not among the controls, so it keeps working while they are disabled. Import
// needs more than `editable`: scenes to import and no outline under way.
void ScrivenerImportWizard::set_editable(bool editable)
{
    for (QWidget* control : std::as_const(controls_))
        control->setEnabled(editable);
    binder_tree_->setEnabled(editable);
    import_button_->setEnabled(editable && preview_scenes_ > 0 && !preview_job_);
}

void ScrivenerImportWizard::start_import()
{
    // A running preview means the roles and the scene count are about to change, so the import
    // waits for it.
    if (importing_ || preview_scenes_ == 0 || preview_job_)
        return;
    importing_ = true;
    const int total = std::max(1, preview_scenes_);
    progress_->setRange(0, total);
    progress_->setValue(0);
    progress_->show();
    status_->setText(tr("Converting scenes…"));
    set_editable(false);

    // A fresh object, so that the stop flag of an earlier cancelled import does not end this one
    // at its first report.
    work_ = std::make_shared<WorkProgress>();
    // The worker gets its own copy of the roles; the package and its binder are shared, and the
    // wizard reads neither while the conversion runs.
    job_ = ImportJob::create(
        tr("Import failed"), [package = package_, roles = roles_, report = reporter(work_), total](const ImportLog&) {
            const ImportPlan plan =
                assemble_plan(package->parse(), roles, *package, true, [&](int scenes) { report(scenes, total); });
            // Fills the bar, and is the last point where a stop is noticed on the worker:
            // build_import() takes no progress function.
            report(total, total);
            return build_import(plan, *package);
        });
    connect(job_.get(), &ImportJob::finished, this, &ScrivenerImportWizard::conversion_finished);
    connect(job_.get(), &ImportJob::failed, this,
            [this](const QString&, const QString& error) { conversion_failed(error); });
    progress_timer_.start();
    job_->start();
}

// Roles and package are untouched by a failed or cancelled conversion, so the user can change
// roles and import again.
void ScrivenerImportWizard::conversion_failed(const QString& error)
{
    job_.reset();
    importing_ = false;
    stop_work_progress();
    // An error that arrives after the user asked to stop counts as a cancel, whatever its text.
    if (work_->stop.load()) {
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
    // Shows the final counts, which the timer may not have picked up before it was stopped.
    show_work_progress();
    // A Cancel that came after the last scene still wins: nothing has been added yet.
    if (work_->stop.load()) {
        importing_ = false;
        progress_->hide();
        status_->setText(tr("Import cancelled."));
        set_editable(true);
        return;
    }
    status_->setText(tr("Adding to your project…"));
    // Adding reports no counts, so the bar turns into a busy indicator again.
    progress_->setRange(0, 0);
    try {
        // `result_` is set only when adding returns normally, and before accept(), so
        // import_result() is ready when the dialog closes.
        result_ = add_built_import(std::move(built), host_);
    } catch (const std::exception& e) {
        qCWarning(lcScrivImport) << "Scrivener import: adding failed:" << e.what();
        importing_ = false;
        progress_->hide();
        status_->setText(tr("Import failed while adding: %1").arg(QString::fromUtf8(e.what())));
        set_editable(true);
        return;
    }
    importing_ = false;
    accept();
}

// While reading or previewing this closes the dialog at once. During a conversion it stays open,
// and conversion_failed() or conversion_finished() reports the cancel and enables the controls
// again.
void ScrivenerImportWizard::reject()
{
    if (work_)
        work_->stop.store(true);
    if (importing_)
        return;  // the conversion stops at its next scene and says so
    QDialog::reject();
}
