// Prompts answered by the test: every prompt is recorded, and questions and file choosers take
// their answers from queues the test fills beforehand (an empty queue answers the default or
// cancels).
#pragma once

#include "platform/prompts.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

struct ShownPrompt {
    QString kind;  // "critical", "warning", "information", "question", "warning question", "open file", ...
    QString title;
    QString text;  // for a file or folder chooser, the folder or path it starts at
};

class ScriptedPrompts : public Prompts {
public:
    QList<ShownPrompt> shown;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> file_names;  // answers to file choosers and text inputs, in order
    QQueue<int> numbers;         // answers to number inputs, in order
    QQueue<QColor> colors;       // answers to colour choosers, in order
    // Answers to the program's own dialogs, in order: each fills in the dialog and accepts or
    // rejects it, as a user would. A dialog without an answer is cancelled.
    QQueue<std::function<void(QDialog&)>> dialog_answers;

    void critical(QWidget*, const QString& title, const QString& text, const QString& informative) override
    {
        shown.append({"critical", title, informative.isEmpty() ? text : text + "\n" + informative});
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        shown.append({"warning", title, text});
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        shown.append({"information", title, text});
    }
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton default_button) override
    {
        return ask("question", title, text, default_button);
    }
    QMessageBox::StandardButton warning_question(QWidget*, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons,
                                                 QMessageBox::StandardButton default_button) override
    {
        return ask("warning question", title, text, default_button);
    }
    QString open_file_name(QWidget*, const QString& caption, const QString& folder, const QString&) override
    {
        shown.append({"open file", caption, folder});
        return file_names.isEmpty() ? QString() : file_names.dequeue();
    }
    QString save_file_name(QWidget*, const QString& caption, const QString& path, const QString&) override
    {
        shown.append({"save file", caption, path});
        return file_names.isEmpty() ? QString() : file_names.dequeue();
    }
    QString existing_directory(QWidget*, const QString& caption, const QString& folder) override
    {
        shown.append({"choose folder", caption, folder});
        return file_names.isEmpty() ? QString() : file_names.dequeue();
    }
    std::optional<QString> text_input(QWidget*, const QString& title, const QString& label,
                                      const QString& text) override
    {
        shown.append({"text input", title, label + "\n" + text});
        return file_names.isEmpty() ? std::nullopt : std::optional<QString>(file_names.dequeue());
    }

    std::optional<int> int_input(QWidget*, const QString& title, const QString& label, int value, int minimum,
                                 int maximum, int) override
    {
        shown.append({"number input", title,
                      QStringLiteral("%1\n%2 in %3..%4").arg(label).arg(value).arg(minimum).arg(maximum)});
        return numbers.isEmpty() ? std::nullopt : std::optional<int>(numbers.dequeue());
    }

    std::optional<QString> lines_input(QWidget*, const QString& title, const QString& label, const QString& placeholder,
                                       QSize) override
    {
        shown.append({"lines input", title, label + "\n" + placeholder});
        return file_names.isEmpty() ? std::nullopt : std::optional<QString>(file_names.dequeue());
    }

    std::optional<QColor> color(QWidget*, const QString& title, const QColor& initial) override
    {
        shown.append({"colour", title, initial.name()});
        return colors.isEmpty() ? std::nullopt : std::optional<QColor>(colors.dequeue());
    }

    int exec_dialog(QDialog& dialog) override
    {
        shown.append({"dialog", dialog.windowTitle(), {}});
        dialog.setResult(QDialog::Rejected);
        if (!dialog_answers.isEmpty())
            dialog_answers.dequeue()(dialog);
        return dialog.result();
    }

    // Installs a fresh instance as the process's prompts and returns it (owned by the prompt layer).
    static ScriptedPrompts& install()
    {
        auto prompts = std::make_unique<ScriptedPrompts>();
        ScriptedPrompts& installed = *prompts;
        install_prompts(std::move(prompts));
        return installed;
    }

    // The titles of everything shown, in order.
    QStringList titles() const
    {
        QStringList list;
        for (const ShownPrompt& prompt : shown)
            list.append(prompt.title);
        return list;
    }

private:
    QMessageBox::StandardButton ask(const QString& kind, const QString& title, const QString& text,
                                    QMessageBox::StandardButton default_button)
    {
        shown.append({kind, title, text});
        return answers.isEmpty() ? default_button : answers.dequeue();
    }
};
