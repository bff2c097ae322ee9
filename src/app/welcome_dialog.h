// The small frameless dialog at start-up: a picture, the recent projects, New, Open and
// Documentation, and the check box that turns it off for later starts.
#pragma once

#include <QDialog>

class MainWindow;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    // The pause between a recent project opening and the dialog closing.
    static constexpr int ACCEPT_AFTER_OPEN_MS = 100;

    explicit WelcomeDialog(MainWindow& window);

    QLabel* picture = nullptr;
    QLabel* heading = nullptr;
    QListWidget* recent_list = nullptr;
    QPushButton* new_button = nullptr;
    QPushButton* open_button = nullptr;
    QPushButton* documentation_button = nullptr;
    QCheckBox* show_on_startup_check = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _load_picture();
    void _load_recent_files();
    void _open_recent(QListWidgetItem* item);
    void _new_project();
    void _open_project();
    void open_documentation();
    void _set_show_on_startup(bool show);

    MainWindow& window_;
};
