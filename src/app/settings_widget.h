// The Settings tab: the window's settings as grouped controls, written to disk only by Save
// Settings, with Restore Defaults and a question when the writer clicks another tab while there
// are unsaved changes. It works on the window's own settings object, never a copy. It is built in
// stages, one column each: the columns exist once build_next_stage has returned false.
#pragma once

#include "platform/staged_build.h"

#include <QPointer>
#include <QWidget>

class AppSettings;
class BackupSettingsColumn;
class GeneralSettingsColumn;
class MainWindow;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class WriterSettingsColumn;

class SettingsWidget : public QWidget, public StagedBuild {
    Q_OBJECT
public:
    explicit SettingsWidget(MainWindow& window);

    bool build_next_stage() override;

    // True when it is safe to leave the page: nothing unsaved, or the writer chose Save (and it
    // worked) or Discard; false on Cancel.
    bool confirm_discard_if_dirty();
    bool is_dirty() const { return dirty_; }

    // The footer's buttons.
    void save_settings();
    void restore_defaults();

    GeneralSettingsColumn* general_column = nullptr;
    WriterSettingsColumn* writer_column = nullptr;
    BackupSettingsColumn* backup_column = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* restore_button = nullptr;
    QPushButton* save_button = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_page();
    void _add_column(QWidget* column, int position);
    QWidget* _build_footer();
    void _mark_dirty();
    // Steps that fail raise; the caller reports them.
    void _store_and_apply();
    void _apply_live_settings();
    void _show_status(const QString& text, const QString& colour);
    // Clears the status after `delay_ms` unless the page is dirty again by then.
    void _clear_status_later(int delay_ms);
    // The three columns side by side when they fit in `available_width`, else stacked.
    void _arrange_columns(int available_width);
    void _fit_content();
    void _watch_tab_bar();
    // Makes the column at `position` (general, writer, backup), not yet in the page.
    QWidget* _make_column(int position);

    MainWindow& window_;
    AppSettings& settings_;
    bool dirty_ = false;
    int stages_built_ = 0;
    QPointer<QWidget> made_column_;  // made in the last stage, put in the page in the next
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QGridLayout* columns_ = nullptr;
    QPointer<QTabBar> watched_tab_bar_;
};
