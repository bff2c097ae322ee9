// The import wizard of a writing-tool package: the package's binder with the role each item
// takes, the outline that will result, the role commands, and the import itself with a progress
// bar that can be cancelled. The preview is assembled without body text after every change, so
// it keeps up with large projects; the import converts the text on a worker and adds the result
// on the GUI thread. On opening, the binder is read on a worker; then the first outline is
// assembled on a worker (it reads every synopsis) while the binder's rows are made a few at a
// time, so the window answers meanwhile.
#pragma once

#include "interchange/scriv_import.h"
#include "interchange/scriv_plan.h"
#include "interchange/scriv_roles.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class ImportJob;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ScrivPackage;
class SlicedSteps;

class ScrivenerImportWizard : public QDialog {
    Q_OBJECT
public:
    // Starts reading the package's binder; its rows and the preview follow on later turns. A
    // binder that cannot be read closes the wizard, rejected, with `binder_error()` set.
    ScrivenerImportWizard(const QString& scriv_path, ScrivImportHost& host, QWidget* parent = nullptr);
    ~ScrivenerImportWizard() override;

    // The counts after a finished import, else none.
    std::optional<ScrivImportCounts> import_result() const { return result_; }
    const ScrivRoles& roles() const { return roles_; }
    bool importing() const { return importing_; }
    // Until the binder's rows and the first preview are in place; the controls wait for them.
    bool reading() const { return reading_; }
    // Why the package's binder could not be read, once the wizard has closed for it.
    std::optional<QString> binder_error() const { return binder_error_; }

    // While the text is converted, only asks the conversion to stop.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void build_layout();
    QWidget* build_role_row();
    void start_reading(const QString& scriv_path);
    void binder_read(ScrivWizardStart start);
    void binder_failed(const QString& error);
    void queue_binder_rows(const QString& parent_uuid, const QList<ScrivNode>& nodes);
    void add_binder_row(const QString& parent_uuid, const ScrivNode& node);
    void reading_part_done();
    void reading_failed(const QString& error);

    QString role_label(ScrivRole role) const;
    QIcon role_icon(ScrivRole role) const;
    QList<const ScrivNode*> selected_nodes() const;
    void change_roles(const std::function<void(const QList<const ScrivNode*>&)>& change);

    void refresh();
    // Restyles the rows whose role changed, or every row.
    void update_becomes_column(bool every_row = false);
    void show_role(QTreeWidgetItem* row, ScrivRole role) const;
    void rebuild_preview(const ImportPlan& plan);
    void show_status(const ImportPlan& plan);

    void start_import();
    void show_conversion_progress();
    void conversion_finished();
    void conversion_failed(const QString& error);
    void set_editable(bool editable);

    ScrivImportHost& host_;
    std::shared_ptr<ScrivPackage> package_;
    ScrivRoles roles_;
    QHash<QString, const ScrivNode*> nodes_;
    QHash<QString, QTreeWidgetItem*> rows_;
    int preview_scenes_ = 0;
    mutable QHash<int, QIcon> icon_cache_;

    QComboBox* role_combo_ = nullptr;
    QList<QWidget*> controls_;
    QTreeWidget* binder_tree_ = nullptr;
    QTreeWidget* preview_tree_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* import_button_ = nullptr;

    bool reading_ = true;
    int reading_parts_left_ = 0;
    SlicedSteps* binder_rows_ = nullptr;
    std::shared_ptr<ImportJob> reading_job_;
    ImportPlan first_plan_;
    std::optional<QString> binder_error_;

    bool importing_ = false;
    std::shared_ptr<ImportJob> job_;
    std::shared_ptr<std::atomic<int>> scenes_done_;
    std::shared_ptr<std::atomic<bool>> cancel_requested_;
    QTimer progress_timer_;
    int shown_progress_ = -1;
    std::optional<ScrivImportCounts> result_;
};
