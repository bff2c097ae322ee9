// The one place that shows modal questions, messages and file choosers. Tests install answers
// instead of clicking; under the offscreen platform, where nobody can click, every prompt is
// written to standard error and answered with its default so that nothing ever hangs. Under the
// test runner (TORVEL_UNSCRIPTED_PROMPTS_FAIL set) a prompt that needs an answer ends the process
// instead: a test that reaches one has not scripted it.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDialog;
class QWidget;

// A message box that shows its texts as they are, never as markup: they carry file names, titles
// and reasons from outside, and "<b>" in a chapter's name is what the writer typed.
std::unique_ptr<QMessageBox> plain_message_box(QMessageBox::Icon icon, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons, QWidget* parent = nullptr,
                                               const QString& informative = {});

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void critical(QWidget* parent, const QString& title, const QString& text, const QString& informative = {});
    // A failure whose `details` (a trace, a log excerpt) the user may unfold.
    virtual void critical_with_details(QWidget* parent, const QString& title, const QString& text,
                                       const QString& details);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton default_button);
    // A question with the warning icon, for a step that would drop the user's work.
    virtual QMessageBox::StandardButton warning_question(QWidget* parent, const QString& title, const QString& text,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton default_button);
    // A warning that lets the user go on only by the button `proceed_text`; "Cancel" is the
    // default and the Escape answer. True when the user chose to go on.
    virtual bool warning_proceed(QWidget* parent, const QString& title, const QString& text,
                                 const QString& proceed_text);
    virtual QString open_file_name(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    // Several files at once; empty when cancelled. `filter` holds ";;"-separated filters.
    virtual QStringList open_file_names(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter);
    virtual QString save_file_name(QWidget* parent, const QString& caption, const QString& path, const QString& filter);
    virtual QString existing_directory(QWidget* parent, const QString& caption, const QString& folder);
    // The text the user entered, or no value when cancelled.
    virtual std::optional<QString> text_input(QWidget* parent, const QString& title, const QString& label,
                                              const QString& text = {});
    // A whole number between `minimum` and `maximum`, or no value when cancelled.
    virtual std::optional<int> int_input(QWidget* parent, const QString& title, const QString& label, int value,
                                         int minimum, int maximum, int step = 1);
    // Several lines in a plain-text box (`placeholder` shows example lines), or no value when
    // cancelled.
    virtual std::optional<QString> lines_input(QWidget* parent, const QString& title, const QString& label,
                                               const QString& placeholder, QSize size);
    // A valid colour the user chose, starting at `initial`, or no value when cancelled.
    virtual std::optional<QColor> color(QWidget* parent, const QString& title, const QColor& initial);
    // Runs a modal dialog of the program's own, such as a dialog of export options; its result,
    // QDialog::Accepted or QDialog::Rejected.
    virtual int exec_dialog(QDialog& dialog);
};

Prompts& prompts();
// Replaces the process-wide prompts (tests); an empty pointer restores the dialogs.
void install_prompts(std::unique_ptr<Prompts> replacement);
