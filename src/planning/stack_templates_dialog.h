// The Stack Templates wizard: pick a template by category, fill in its form, and the filled-in
// fields become card lines for the Add Stack dialog.
#pragma once

#include "planning/stack_templates.h"

#include <QDialog>

#include <functional>

class QFormLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;

class StackTemplatesDialog : public QDialog {
    Q_OBJECT
public:
    explicit StackTemplatesDialog(QList<StackTemplate> templates, QWidget* parent = nullptr);

    // The card lines, one per line, once the wizard is accepted.
    QString generated_text;

    QListWidget* category_list() const { return categories_; }
    QListWidget* template_list() const { return template_list_; }
    QLabel* description() const { return description_; }
    // The form's controls, in field order (the note of a static field included).
    QList<QWidget*> field_controls() const { return controls_; }

    // Refuses with a message while the form would give no line.
    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* _build_lists();
    QWidget* _build_form_pane();
    void _show_category(const QString& category);
    void _show_template(const StackTemplate* chosen);
    void _add_field_row(int number, const TemplateField& field);

    const QList<StackTemplate> templates_;
    QListWidget* categories_ = nullptr;
    QListWidget* template_list_ = nullptr;
    QLabel* description_ = nullptr;
    QScrollArea* form_scroll_ = nullptr;
    QFormLayout* form_ = nullptr;
    const StackTemplate* shown_ = nullptr;
    QList<QWidget*> controls_;
    QList<std::function<TemplateFieldValue()>> readers_;  // one per field of the shown template
};

// Runs the wizard over the Add Stack dialog and puts its lines into the dialog's card lines:
// after what is there, one empty line apart, or in place of nothing. Tells the user when there
// are no templates to pick from.
void _open_stack_templates_dialog(QPlainTextEdit& target_text_edit, QWidget* parent_dialog);
