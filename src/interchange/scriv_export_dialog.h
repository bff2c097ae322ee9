// The options of a Scrivener export, asked before the destination.
#pragma once

#include "interchange/scriv_export_options.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The constructor builds the whole form; callers run the dialog and read options() once it is
// accepted.
class ScrivExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScrivExportDialog(QWidget* parent = nullptr);

    scriv::ExportOptions options() const;

private:
    // The widgets belong to the dialog through Qt's parent tree, so these pointers own nothing.
    QRadioButton* cards_as_notes_ = nullptr;
    QRadioButton* cards_as_children_ = nullptr;
    QRadioButton* status_colors_ = nullptr;
    QRadioButton* theme_colors_ = nullptr;
    QCheckBox* snapshots_ = nullptr;
    QCheckBox* atlas_ = nullptr;
    QCheckBox* zip_ = nullptr;
    QCheckBox* indent_ = nullptr;
};
