// The Compass Editor: which compass sections show and in which order, saved with the project.
// "Sources" always stays last.
#pragma once

#include "writer/compass_section_labels.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QPushButton;
class QVBoxLayout;

class CompassEditorDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` is the project's compass_settings, replaced on OK, after which `on_apply` runs.
    CompassEditorDialog(ordered_json& settings, std::function<QString(const QString&)> structure_label,
                        std::function<void()> on_apply, QWidget* parent = nullptr);

    // The movable sections in their current order, then "sources".
    QList<CompassSectionChoice> sections() const;
    // The selected row among the movable sections; -1 for none.
    int selected_row() const { return selected_; }
    // Selects a movable row; the "sources" row and rows out of range are not selectable.
    void select_row(int row);
    QPushButton* move_up_button() const { return move_up_; }
    QPushButton* move_down_button() const { return move_down_; }
    // The label each row shows, top to bottom.
    QStringList row_labels() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild_rows();
    void _move_selected(int step);
    void _update_buttons();

    ordered_json& settings_;
    std::function<QString(const QString&)> structure_label_;
    std::function<void()> on_apply_;
    QList<CompassSectionChoice> movable_;
    std::optional<CompassSectionChoice> sources_;
    int selected_ = -1;
    QVBoxLayout* rows_layout_ = nullptr;
    QList<QFrame*> rows_;
    QPushButton* move_up_ = nullptr;
    QPushButton* move_down_ = nullptr;
};
