// The Tab Editor: which tabs the window shows and in what order. Rows are ticked to show a tab
// and moved with Move Up and Move Down; OK stores the layout for every project and applies it.
#pragma once

#include <QDialog>
#include <QList>

#include <utility>

class MainWindow;
class QCheckBox;
class QFrame;
class QPushButton;
class QVBoxLayout;

class TabEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TabEditorDialog(MainWindow& window);

    // The working copy: every canonical key once, with whether it is shown, in display order.
    const QList<std::pair<QString, bool>>& entries() const { return entries_; }
    int selected_row() const { return selected_; }
    void select_row(int row);
    // The check box that shows the row's tab.
    QCheckBox* row_check(int row) const;
    void move_selected_up() { _move_selected_by(-1); }
    void move_selected_down() { _move_selected_by(1); }

    QPushButton* move_up_button = nullptr;
    QPushButton* move_down_button = nullptr;

    // Refuses a layout without a shown tab; otherwise stores, saves and applies it.
    void accept() override;

private:
    void _rebuild_rows();
    void _move_selected_by(int step);
    void _show_selection();

    MainWindow& window_;
    QList<std::pair<QString, bool>> entries_;
    int selected_ = 0;
    QVBoxLayout* rows_layout_ = nullptr;
    QList<QFrame*> rows_;
};
