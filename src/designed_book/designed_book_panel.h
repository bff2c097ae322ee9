// The Designed Book mode of the Publisher as the pipeline makes it: the settings panel (the form,
// the run's progress bar, status line and Cancel button) and the summary of the saved project.
#pragma once

#include "designed_book/designed_book_run.h"
#include "platform/json.h"
#include "publishing/designed_book_mode.h"

#include <QDateTime>
#include <QFutureWatcher>

class DesignedBookSettingsForm;
class QLabel;
class QProgressBar;
class QPushButton;

class DesignedBookPanel : public DesignedBookModePanel {
    Q_OBJECT
public:
    explicit DesignedBookPanel(QWidget* parent = nullptr);

    DesignedBookSettingsForm* form() const { return form_; }
    QProgressBar* progress_bar() const { return progress_; }
    QLabel* status_label() const { return status_; }
    QPushButton* cancel_button() const { return cancel_; }
    // The form is taller than a laptop's screen: a run scrolls its progress and Cancel into view.
    void bring_progress_into_view();

    ordered_json settings_record() const override;
    void apply_settings_record(const ordered_json& record) override;

private:
    DesignedBookSettingsForm* form_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The instructions of the saved project file, read and built off the GUI thread (a large project
// takes longer to parse than a frame lasts) and kept while the file is unchanged.
class SavedInstructions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The instructions of the file as it is now (empty when it has none or cannot be read, or for
    // an empty path); none while they are being read, and `ready` follows.
    std::optional<ordered_json> instructions(const QString& path);

signals:
    void ready();

private:
    struct FileState {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const FileState&) const = default;
    };

    FileState read_;  // the file state `instructions_` was built from
    ordered_json instructions_;
    std::optional<FileState> reading_;
    QFutureWatcher<ordered_json>* watcher_ = nullptr;
};

class DesignedBookPublishing : public DesignedBookMode {
    Q_OBJECT
public:
    // Without `access` the mode shows its panel and summary but cannot run.
    explicit DesignedBookPublishing(QObject* parent = nullptr, DesignedBookAccess access = {});

    DesignedBookModePanel* new_panel() override;
    QString summary_html(const QString& project_path, const ordered_json& user_settings,
                         const QString& font_family) override;
    void publish_book() override;
    void render_active_section() override;

    DesignedBookRun& run() { return run_; }

private:
    SavedInstructions saved_;
    DesignedBookRun run_;
};
