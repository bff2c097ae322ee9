// The import wizard of a writing-tool package: the package's binder with the role each item
// takes, the outline that will result with the words it keeps and what it leaves out, the role
// commands, and the import itself with a progress bar that can be cancelled. The GUI thread only
// shows and asks: reading the binder and every text, assembling the outline after each change
// of roles and converting the text for the import all run on workers, and the two trees are
// item models, so a binder of a hundred thousand items keeps the window answering.
#pragma once

#include "interchange/scriv_import.h"
#include "interchange/scriv_plan.h"
#include "interchange/scriv_roles.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class ImportJob;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class RoleLook;
class ScrivBinderModel;
class ScrivPackage;
class ScrivPreviewModel;
struct BinderPlaces;
struct BinderPlaces;
struct PreviewRows;
struct WorkProgress;

class ScrivenerImportWizard : public QDialog {
    Q_OBJECT
public:
    // Starts reading the package's binder and texts; the rows and the preview follow once they are
    // read. A binder that cannot be read closes the wizard, rejected, with `binder_error()` set.
    ScrivenerImportWizard(const QString& scriv_path, ScrivImportHost& host, QWidget* parent = nullptr);
    ~ScrivenerImportWizard() override;

    // The counts after a finished import, else none.
    std::optional<ScrivImportCounts> import_result() const { return result_; }
    const ScrivRoles& roles() const { return roles_; }
    bool importing() const { return importing_; }
    // Until the binder, its texts and the first preview are in place; the controls wait for them.
    bool reading() const { return reading_; }
    // While the outline of the last role change is being assembled.
    bool previewing() const { return preview_job_ != nullptr; }
    // Why the package's binder could not be read, once the wizard has closed for it.
    std::optional<QString> binder_error() const { return binder_error_; }

    // While the text is converted, only asks the conversion to stop.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void build_layout();
    QWidget* build_role_row();
    // A change of the roles, made on a worker; and what a role command makes of the selected items.
    using RoleChange = std::function<void(ScrivRoles& roles)>;
    using RoleCommand = std::function<RoleChange(const QList<const ScrivNode*>& selected)>;

    void start_reading(const QString& scriv_path);
    void binder_read(ScrivWizardStart start, BinderPlaces places);
    void binder_failed(const QString& error);
    void show_work_progress();

    QList<const ScrivNode*> selected_nodes() const;
    void change_roles(const RoleCommand& command);

    // Applies the changes asked since the roles last came back and assembles the outline they make,
    // on a worker; a newer change makes a running one stale.
    void start_preview();
    void preview_ready(PreviewRows rows, const PlanSummary& summary);
    void show_status(const PlanSummary& summary);

    void start_import();
    void conversion_finished();
    void conversion_failed(const QString& error);
    void set_editable(bool editable);
    void stop_work_progress();

    ScrivImportHost& host_;
    std::unique_ptr<RoleLook> look_;
    std::shared_ptr<ScrivPackage> package_;
    ScrivRoles roles_;
    ScrivRoles proposed_roles_;
    QList<RoleChange> pending_changes_;  // asked, not yet in `roles_`
    ScrivBinderModel* binder_model_ = nullptr;
    ScrivPreviewModel* preview_model_ = nullptr;
    int preview_scenes_ = 0;

    QComboBox* role_combo_ = nullptr;
    QList<QWidget*> controls_;
    QTreeView* binder_tree_ = nullptr;
    QTreeView* preview_tree_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* import_button_ = nullptr;

    bool reading_ = true;
    std::shared_ptr<ImportJob> reading_job_;
    std::optional<QString> binder_error_;
    std::shared_ptr<ImportJob> preview_job_;

    // What a worker has done, shown by the bar; also how the wizard asks it to stop.
    std::shared_ptr<WorkProgress> work_;
    QTimer progress_timer_;

    bool importing_ = false;
    std::shared_ptr<ImportJob> job_;
    std::optional<ScrivImportCounts> result_;
};
