// The dialog that lists the designer templates with their pictures and descriptions, lets the
// user delete their own, and returns the chosen template's design file.
#pragma once

#include "designer/designer_templates.h"

#include <QDialog>
#include <QPixmap>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

class Project;

class DesignerTemplatePickerDialog : public QDialog {
    Q_OBJECT
public:
    // `templates_dirs`: the folders searched in order, the user's last; empty entries are dropped.
    explicit DesignerTemplatePickerDialog(const QStringList& templates_dirs, QWidget* parent = nullptr);

    // The chosen NAME.tdt once the dialog was accepted.
    QString selected_tdt_path;

    // The templates listed, in list order.
    const QList<DesignerTemplate>& templates() const { return templates_; }
    QListWidget* template_list() const { return list_; }
    QLabel* preview_label() const { return preview_; }
    QLabel* details_label() const { return details_; }
    QPushButton* delete_button() const { return delete_button_; }
    QPushButton* use_button() const { return use_button_; }

    // Asks, then removes the selected user template's files and lists the templates again.
    void delete_selected_template();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _load_templates();
    void _show_template(int row);
    void _show_empty_state();
    void _scale_preview();
    void _use_selected();
    void _open_link(const QString& link);

    QStringList dirs_;
    QList<DesignerTemplate> templates_;
    QPixmap preview_pixmap_;
    QListWidget* list_;
    QLabel* preview_;
    QLabel* details_;
    QPushButton* delete_button_;
    QPushButton* use_button_;
};

// File > Import > "Designer Template…" up to the project: asks for an open project, lets the user
// pick a template from the merged template folders, asks before replacing the design, and applies
// it. What the template did comes back for the host to finish (import the design or keep it
// pending, choose the book, reload the publisher); none when the user stopped or it failed, which
// a warning has then told.
std::optional<AppliedDesignerTemplate> import_designer_template(QWidget* parent, Project* project);
